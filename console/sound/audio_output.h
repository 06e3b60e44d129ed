// The host's audio as the run's speaker, by the path SPEAKER_OUTPUT names, else the first that
// answers: PipeWire, PulseAudio, ALSA's default device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/sound/speaker.h"

namespace con {

struct AudioOutput {
  std::unique_ptr<Speaker> speaker;  // null: the run is silent
  std::string problem;               // for the user once the run is over; empty when none
};

AudioOutput open_audio_output(const std::string& setting, int64_t start_us);

}  // namespace con
