// The command line: lpt2pdf [-p a4|letter] [-o FILE] [FILE...]
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lpt2pdf {

struct Options {
  std::string output;                // empty: standard output
  std::optional<std::string> paper;  // none: the system's paper
  std::vector<std::string> inputs;   // none: standard input; "-" is standard input too
};

struct Command {
  enum class Kind { kPrint, kHelp, kVersion, kUsageError };
  Kind kind = Kind::kPrint;
  Options options;
  std::string error;  // what is wrong with the command line
};

// The arguments after the program's name.
Command parse_command_line(std::span<const char* const> arguments);

std::string help_text();
std::string usage_text();
std::string more_text();
std::string version_text();

}  // namespace lpt2pdf
