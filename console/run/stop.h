// How a run ends: every stop (halt, a run-time error, Ctrl-C, a termination signal) unwinds
// to the runner as a ProgramStop, so open files are flushed on the way out.
#pragma once

#include <cstdint>

namespace con {

struct ProgramStop {
  int exit_code;
  int signal = 0;  // a termination signal to re-raise once the host is restored
};

// Raised from signal handlers, and by a terminal that went away; safe inside a handler.
void request_break();               // Ctrl-C
void request_termination(int sig);  // SIGTERM, SIGHUP
// True while a Ctrl-C or a termination waits to be noticed: a waiting loop returns for it.
bool stop_requested();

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
