// Where an output plays the tone timeline: a lead behind the clock, so that every change is heard
// the lead after its stamp, at its own sample, however the output's buffers fall.
#pragma once

#include <cstdint>

#include "console/sound/tone.h"

namespace con {

int64_t frames_to_us(int64_t frames);

class Playhead {
 public:
  // A change the program makes a little after its stamp (it woke a little late from a delay)
  // still lands at its own sample, not at the next one still to be rendered.
  static constexpr int64_t kLeadMarginUs = 2'000;

  // Places the timeline for `room` samples written at now_us and heard held_us later (what the
  // output still holds before them); returns how many of them are due now, since a time for
  // which a change may still come is never rendered. `margin_us` is how late after its stamp a
  // change may come and still land at its own sample. The caller guards the renderer.
  int64_t place(ToneRenderer& renderer, int64_t now_us, int64_t held_us, int64_t room,
                int64_t margin_us = kLeadMarginUs);
  int64_t lead_us() const { return lead_us_; }

 private:
  int64_t lead_us_ = 0;
};

}  // namespace con
