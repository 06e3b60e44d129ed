// Prints text files one after another on a printer set to HP Roman-8: a blank before every
// printed line, a line end added after 76 letters without a line feed. A file is read as the
// host's text (UTF-8) where it is that, else byte for byte as code page 852.
#pragma once

#include <cstdint>
#include <string>

#include "console/files.h"

namespace printfile {

struct PrintfileState {
  con::ByteFile printed_file;
  std::string file_path;
  uint8_t menu_key = 0;
  con::Printer* printer = nullptr;
};

void printfile_main();

// Sends the whole of the open `printed_file` to the printer.
void print_file(PrintfileState& state);

// True when the open file is the host's text; a stream or a device reads as the code page's.
bool holds_host_text(con::ByteFile& file);

}  // namespace printfile
