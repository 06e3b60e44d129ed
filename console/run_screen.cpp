/*
 * Runs a program on the terminal, refusing with exit code 1 unless standard input and output both
 * are one.
 */
#include <unistd.h>

#include <cstdio>

#include "run.h"
#include "run_common.h"
#include "signals.h"
#include "terminal.h"

namespace con {

int run_screen_program(const char* name, void (*program)()) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal as its standard input and output\n", name);
    return 1;
  }
  install_stop_handlers();
  install_terminal_handlers();
  TerminalPlatform terminal(STDIN_FILENO, STDOUT_FILENO);
  ProgramStop stop;
  {
    Runtime rt(&terminal, STDIN_FILENO, STDOUT_FILENO, printer_setting());
    RuntimeScope scope(rt);
    stop = run_to_stop(rt, program);
    terminal.restore();
  }
  // The runtime's destructor has run by now; a signal raised here can end the process without
  // unwinding.
  return exit_with(stop);
}

}  // namespace con
