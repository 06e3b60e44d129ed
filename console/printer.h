// The printer stream "LPT1": raw bytes to a host file, a device, or a "|command"'s input.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "file_buffer.h"

namespace con {

// The printer stream, the one text file besides the standard streams.
struct TextFile {
  FileBuffer out;
  pid_t child = -1;  // the command of a "|command" target
  bool opened = false;
};

TextFile& open_printer();
void write_text(TextFile& f, std::string_view text);
void write_char(TextFile& f, uint8_t byte);
void write_line(TextFile& f);  // 13 10

// Writes what is pending; a failure stops with the printer's device error.
void flush_printer(TextFile& f);
// Closes the stream and waits for the command it feeds.
void close_printer(TextFile& f);

}  // namespace con
