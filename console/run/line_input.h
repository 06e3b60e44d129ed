// Line input from the standard input: the console's line editor, or the plain stream.
#pragma once

#include <cstdint>
#include <string>

#include "console/files/host_names.h"

namespace con {

// The rest of the input line, at most 255 characters kept; "" at the end of the input.
std::string read_line();
// The same line as a file's name: a line of the plain standard input keeps the bytes it came in.
FileName read_file_name();
// The next number word, cut to 16 bits; a word that is not a number stops with 106.
int16_t read_int();

}  // namespace con
