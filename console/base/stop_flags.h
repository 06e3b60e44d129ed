// The stop a run ends with, and the flags that ask for one: raised by the signal handlers and by
// a terminal that went away, taken by the run at the points where it notices a stop.
#pragma once

namespace con {

// Every stop (halt, a run-time error, Ctrl-C, a termination signal) unwinds to the runner as
// one of these, so open files are flushed on the way out.
struct ProgramStop {
  int exit_code;
  int signal = 0;  // a termination signal to re-raise once the host is restored
};

// Safe inside a signal handler.
void request_break();               // Ctrl-C
void request_termination(int sig);  // SIGTERM, SIGHUP
// True while a Ctrl-C or a termination waits to be noticed: a waiting loop returns for it.
bool stop_requested();

// The termination signal asked for, or 0; the flag is lowered.
int take_termination_request();
// Whether a Ctrl-C was asked for; the flag is lowered.
bool take_break_request();

}  // namespace con
