// What the screen and the stream runners share: running a program to its stop, and its exit code.
#pragma once

#include <functional>

#include "console/run/runtime.h"
#include "console/run/stop.h"

namespace con {

// Standard input, output or error that came closed are opened read-only on /dev/null, before
// the library opens anything of its own there: a closed input then reads as its end, a closed
// output fails its writes, and neither is ever the run's own pipe or file.
void keep_standard_descriptors();

// Runs the program to its stop and brings every written byte to its target; a byte that cannot
// reach it turns a clean stop into the run-time error.
ProgramStop run_to_stop(Runtime& rt, const std::function<void()>& program);
// The exit code of a stop; a termination signal is raised again once the host is restored.
int exit_with(const ProgramStop& stop);

}  // namespace con
