// The runner of the screen programs.
#pragma once

namespace con {

// A program of the text screen and keyboard, on the terminal of standard input and output.
int run_screen_program(const char* name, void (*program)());

}  // namespace con
