// File names as the host spells them. A program's names are code page text; one that came in a
// line of the plain standard input reaches the host as the bytes it came in, letters the code
// page lacks included.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace con {

// A line read from the plain standard input: as code page text, and as the bytes that came.
struct StreamLine {
  std::string text;
  std::string bytes;
};
using RecentLines = std::deque<StreamLine>;

// The bytes of the latest of `recent` whose text is `name`; else `name` made UTF-8.
std::string host_spelling(std::string_view name, const RecentLines& recent);

}  // namespace con
