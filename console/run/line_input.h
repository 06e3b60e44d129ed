// Line input from the standard input: the console's line editor, or the plain stream.
#pragma once

#include <cstdint>
#include <string>

namespace con {

// The rest of the input line, at most 255 characters kept; "" at the end of the input.
std::string read_line();
// The next number word, cut to 16 bits; a word that is not a number stops with 106.
int16_t read_int();

}  // namespace con
