// An ALSA device as the run's speaker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/sound/speaker.h"

namespace con {

// Plays on the ALSA device named from `start_us` on, on the monotonic clock. The device is
// opened at the first tone; one that cannot be had leaves the run silent, and where the setting
// `asked_by` chose it (empty: the last resort of a host without a sound server) the speaker's
// problem says so.
std::unique_ptr<Speaker> open_audio_device(const std::string& device, int64_t start_us,
                                           const std::string& asked_by);

}  // namespace con
