// The runner of the screen programs.
#pragma once

#include <string_view>

namespace con {

// A program of the text screen and keyboard, on the terminal of standard input and output, once
// its command line is answered (answer_command_line, with its name and help).
int run_screen_program(int argc, const char* const* argv, std::string_view name,
                       std::string_view help, void (*program)());

}  // namespace con
