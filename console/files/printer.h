// The printer stream "LPT1": raw bytes to a host file, a device, or a "|command"'s input.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/files/file_buffer.h"

namespace con {

// The printer stream, the one text file besides the standard streams.
struct TextFile {
  FileBuffer out;
  pid_t child = -1;      // the command of a "|command" target
  int command_log = -1;  // what the command writes on its standard error
  bool opened = false;
};

TextFile& open_printer();

namespace detail {
void write_printer_byte(TextFile& f, uint8_t byte);
}  // namespace detail

// A byte that fits in the buffer costs no call.
inline void write_char(TextFile& f, uint8_t byte) {
  if (!f.out.put_buffered(byte)) detail::write_printer_byte(f, byte);
}
void write_text(TextFile& f, std::string_view text);
void write_line(TextFile& f);  // 13 10

// The device error for a host error of a printer write: out of paper for a full disk, else a
// write fault.
int printer_device_error(int error);
// Closes the stream at the end of a run and waits for the command it feeds: a command that
// could not run, exits non-zero or dies on a signal is a write fault.
void finish_printer(TextFile& f);
// Closes the stream without a word, for a run that stops; with `wait`, the command is waited
// for until it ends or a stop is asked for.
void close_printer(TextFile& f, bool wait);
// The last line the printer's command wrote on its standard error, "" for none.
std::string printer_command_note(const TextFile& f);

}  // namespace con
