// Where an output plays the tone timeline: a lead behind the clock, so that every change is heard
// the lead after its stamp, at its own sample, however the output's buffers fall.
#pragma once

#include <cstdint>

#include "console/sound/tone.h"

namespace con {

int64_t frames_to_us(int64_t frames);

class Playhead {
 public:
  // Places the timeline for `room` samples written at now_us and heard held_us later (what the
  // output still holds before them); returns how many of them are due now, since a time still
  // to come is never rendered. The caller guards the renderer.
  int64_t place(ToneRenderer& renderer, int64_t now_us, int64_t held_us, int64_t room);
  int64_t lead_us() const { return lead_us_; }

 private:
  int64_t lead_us_ = 0;
};

}  // namespace con
