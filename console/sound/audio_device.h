// The host's audio device (the sound system's default output) as the run's speaker.
#pragma once

#include <cstdint>
#include <memory>

#include "console/sound/speaker.h"

namespace con {

// Plays from `start_us` on, on the monotonic clock; null when there is no device to be had.
std::unique_ptr<Speaker> open_audio_device(int64_t start_us);

}  // namespace con
