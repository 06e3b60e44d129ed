// The printer stream "LPT1" on the host: raw bytes to a host file, a device, or a "|command"'s
// input. Each call returns what went wrong; the run decides what that means.
#pragma once

#include <sys/types.h>

#include <string>

#include "console/files/file_buffer.h"

namespace con {

// The printer stream, the one text file besides the standard streams.
struct Printer {
  FileBuffer out;
  pid_t child = -1;      // the command of a "|command" target
  int command_log = -1;  // what the command writes on its standard error
  bool opened = false;
};

// Opens the target of the LPT1 setting (empty: the file LPT1 here), appended to, or starts its
// command; false when neither can be done.
bool open_printer_target(Printer& f, const std::string& setting);
// The device error for a host error of a printer write: out of paper for a full disk, else a
// write fault.
int printer_device_error(int error);
// Waits for the command the stream feeds, once its input is closed; true when it ran and exited
// with 0. A stop asked for meanwhile is thrown.
bool printer_command_succeeded(Printer& f);
// Closes the stream without a word, for a run that stops; with `wait`, the command is waited
// for until it ends or a stop is asked for.
void close_printer(Printer& f, bool wait);
// The last line the printer's command wrote on its standard error, "" for none.
std::string printer_command_note(const Printer& f);

}  // namespace con
