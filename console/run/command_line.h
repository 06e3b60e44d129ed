// The command line every program answers before it touches the terminal or a file.
#pragma once

#include <optional>
#include <string_view>

namespace con {

constexpr int kExitUsage = 2;

// `--help` writes the usage, the options and `help` to the standard output, `--version` the name
// and the suite's version; either gives exit code 0. Any other argument is a usage error on the
// standard error. Without arguments nothing is written and the program runs.
std::optional<int> answer_command_line(int argc, const char* const* argv, std::string_view name,
                                       std::string_view help);

}  // namespace con
