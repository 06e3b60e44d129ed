// The runner of the stream programs.
#pragma once

namespace con {

// A program of the plain standard streams (no screen).
int run_stream_program(void (*program)());

}  // namespace con
