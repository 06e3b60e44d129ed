/*
 * Runs a program inside a Runtime and turns its stop into the process's exit. Both entry points
 * install the signal handlers first and let the Runtime go out of scope before exit_with, which
 * may end the process by a signal.
 */
#include "run.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "runtime.h"
#include "stop.h"
#include "terminal.h"

namespace con {
namespace {

std::string printer_setting() {
  const char* setting = std::getenv("LPT1");
  return setting ? setting : "";
}

// Runs the program to its stop and brings every written byte to its target.
ProgramStop run_to_stop(Runtime& rt, void (*program)()) {
  ProgramStop stop{0};
  try {
    program();
    rt.finish();
  } catch (const ProgramStop& s) {
    stop = s;
    // This second finish also follows a stop thrown by the first one. A late failure replaces only
    // a clean exit; an earlier error code stands.
    try {
      rt.finish();
    } catch (const ProgramStop& late) {
      if (stop.exit_code == 0) stop = late;
    }
  }
  return stop;
}

int exit_with(const ProgramStop& stop) {
  if (stop.signal != 0) {
    ::signal(stop.signal, SIG_DFL);
    ::raise(stop.signal);
  }
  return stop.exit_code;
}

}  // namespace

int run_screen_program(const char* name, void (*program)()) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal as its standard input and output\n", name);
    return 1;
  }
  install_signal_handlers(true);
  TerminalPlatform terminal(STDIN_FILENO, STDOUT_FILENO);
  ProgramStop stop;
  {
    Runtime rt(&terminal, STDIN_FILENO, STDOUT_FILENO, printer_setting());
    RuntimeScope scope(rt);
    stop = run_to_stop(rt, program);
    // Done before exit_with, since a raised signal would end the process without running the
    // destructor of terminal.
    terminal.restore();
  }
  return exit_with(stop);
}

int run_stream_program(void (*program)()) {
  install_signal_handlers(false);
  ProgramStop stop;
  {
    Runtime rt(nullptr, STDIN_FILENO, STDOUT_FILENO, printer_setting());
    RuntimeScope scope(rt);
    stop = run_to_stop(rt, program);
  }
  return exit_with(stop);
}

}  // namespace con
