// File names as the host spells them. A program's names are code page text; one that came in a
// line of the plain standard input reaches the host as the bytes it came in, letters the code
// page lacks included.
#pragma once

#include <string>
#include <string_view>

namespace con {

// A file's name as the program shows it, in code page text, and as the host spells it. Two
// names the code page spells alike ("??????" for two Cyrillic words) stay two names.
struct FileName {
  std::string text;
  std::string host;
};

// A name the program made itself: the host spells its text in UTF-8.
FileName file_name(std::string_view text);

}  // namespace con
