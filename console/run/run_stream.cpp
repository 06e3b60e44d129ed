// The stream runner: a program of the plain standard streams, from start to exit.
#include "console/run/run_stream.h"

#include <unistd.h>

#include "console/run/command_line.h"
#include "console/run/run_common.h"
#include "console/run/settings.h"
#include "console/run/signals.h"

namespace con {

int run_stream_program(int argc, const char* const* argv, std::string_view name,
                       std::string_view help, void (*program)()) {
  keep_standard_descriptors();
  if (auto answered = answer_command_line(argc, argv, name, help)) return *answered;
  const Settings settings = read_settings();
  install_stop_handlers();
  ProgramStop stop;
  {
    Runtime rt(nullptr, STDIN_FILENO, STDOUT_FILENO, settings.printer);
    RuntimeScope scope(rt);
    stop = run_to_stop(rt, program);
  }
  return exit_with(stop);
}

}  // namespace con
