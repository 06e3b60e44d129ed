// Entry points of the programs: each main() hands its program to one of these.
#pragma once

namespace con {

// A program of the text screen and keyboard, on the terminal of standard input and output.
int run_screen_program(const char* name, void (*program)());
// A program of the plain standard streams (no screen).
int run_stream_program(void (*program)());

}  // namespace con
