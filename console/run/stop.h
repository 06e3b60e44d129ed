// How a run ends: the points where a stop asked for is noticed, and the stops the run itself
// makes (halt, a run-time error), each thrown as a ProgramStop to the runner.
#pragma once

#include <cstdint>

#include "console/base/stop_flags.h"

namespace con {

// Throws the stop a pending termination signal asks for; on the plain streams Ctrl-C too.
void check_stop_signals();
// Keeps a Ctrl-C for the next point that notices it, without stopping now.
void keep_break_for_later();
// Points where a pending Ctrl-C is noticed: "^C", the line ends, exit code 255.
void check_break();

[[noreturn]] void halt(int code);
// "Runtime error NNN at 0000:XXXX." and the code as exit code; `call` names the failing call.
// Pending bytes are written first, and a failure among them is the one reported. A printer's
// command that failed leaves its last line of complaint after the message.
[[noreturn]] void run_time_error(int code, uint16_t call);

}  // namespace con
