// Line input from the standard input: the console's line editor, or the plain stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace con {

// The rest of the input line, at most 255 characters kept; "" at the end of the input.
std::string read_line();
// The next number word, cut to 16 bits; a word that is not a number stops with 106.
int16_t read_int();

// How the host spells a file name: a line read whole from the plain standard input keeps the
// bytes it came in, letters the code page lacks included; any other name is made UTF-8.
std::string host_spelling(std::string_view name);

}  // namespace con
