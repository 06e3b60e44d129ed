// How a run reaches its stop, shared by the screen and the stream runners.
#include "run_common.h"

#include <signal.h>

#include <cstdlib>

namespace con {

std::string printer_setting() {
  const char* setting = std::getenv("LPT1");
  return setting ? setting : "";
}

ProgramStop run_to_stop(Runtime& rt, void (*program)()) {
  ProgramStop stop{0};
  try {
    program();
    rt.finish();
  } catch (const ProgramStop& s) {
    stop = s;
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

}  // namespace con
