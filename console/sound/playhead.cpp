#include "console/sound/playhead.h"

#include <algorithm>

#include "console/base/clock.h"

namespace con {
namespace {

constexpr int64_t kLargestLeadUs = 100'000;

}  // namespace

int64_t frames_to_us(int64_t frames) {
  return frames * kMicrosecondsPerSecond / kSampleRate;
}

int64_t Playhead::place(ToneRenderer& renderer, int64_t now_us, int64_t held_us, int64_t room,
                        int64_t margin_us) {
  const int64_t silent = renderer.silence_ahead();
  const int64_t heard_us = now_us + held_us;
  // An output that holds more than the lead would play changes not yet made: lead more.
  const int64_t needed_us = std::min(held_us + frames_to_us(room) + margin_us, kLargestLeadUs);
  if (silent == 0) {
    // While a tone sounds the timeline runs on sample after sample, whatever the output says
    // of its delay meanwhile (a first pass that could not tell it, a server's cycle showing
    // late, a pass held up, a dry spell): a tone is never cut or stretched, only heard a little
    // later, and the next silence takes the lead back.
    lead_us_ = std::max(lead_us_, needed_us);
  } else {
    // In silence the timeline takes its place at the output's own lead again, but never past
    // a change: a tone that came while the output opened is heard whole, a little late.
    lead_us_ = needed_us;
    int64_t due = renderer.frame_at(heard_us - lead_us_);
    int64_t until = silent == ToneRenderer::kAllSilent ? due : renderer.next_frame() + silent;
    if (until < due) {
      lead_us_ += frames_to_us(due - until);
      due = until;
    }
    renderer.jump_to(due);
  }
  // A change may still come for a stamp up to the margin ago: what is rendered stops short of it.
  return std::clamp<int64_t>(renderer.frame_at(now_us - margin_us) - renderer.next_frame(), 0,
                             room);
}

}  // namespace con
