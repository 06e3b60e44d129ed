// Prints text files one after another on a printer set to HP Roman-8: a blank before every
// printed line, a line end added after 76 bytes without a line feed.
#pragma once

#include <cstdint>
#include <string>

#include "console/files.h"

namespace printfile {

struct PrintfileState {
  con::ByteFile printed_file;
  std::string file_path;
  uint8_t current_byte = 0;
  int16_t print_column = 1;  // 1 before a printed line's first byte
  uint8_t menu_key = 0;
  con::TextFile* printer = nullptr;
};

void printfile_main();

// Sends the whole of the open `printed_file` to the printer.
void print_file(PrintfileState& state);

}  // namespace printfile
