// How a run ends: every stop (halt, a run-time error, Ctrl-C, a termination signal) unwinds
// to the runner as a ProgramStop, so open files are flushed on the way out.
#pragma once

#include <atomic>

namespace con {

struct ProgramStop {
  int exit_code;
  int signal = 0;  // a termination signal to re-raise once the host is restored
};

// Raised by signal handlers; nothing else happens inside them.
extern std::atomic<int> g_termination_signal;  // SIGTERM or SIGHUP
extern std::atomic<bool> g_break_signal;       // SIGINT

// Throws the stop a pending termination signal asks for.
void check_stop_signals();

}  // namespace con
