// The speaker through a PulseAudio server, by the server's own client library.
#pragma once

#include <cstdint>
#include <memory>

#include "console/sound/speaker.h"

namespace con {

// Plays from `start_us` on, on the monotonic clock; null when the library is not installed or
// no PulseAudio server answers.
std::unique_ptr<Speaker> open_pulse_output(int64_t start_us);

}  // namespace con
