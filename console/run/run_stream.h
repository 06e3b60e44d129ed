// The runner of the stream programs.
#pragma once

#include <string_view>

namespace con {

// A program of the plain standard streams (no screen), once its command line is answered
// (answer_command_line, with its name and help).
int run_stream_program(int argc, const char* const* argv, std::string_view name,
                       std::string_view help, void (*program)());

}  // namespace con
