#include "console/sound/playhead.h"

#include <algorithm>

#include "console/base/clock.h"

namespace con {
namespace {

constexpr int64_t kLeadMarginUs = 1'000;
constexpr int64_t kLargestLeadUs = 100'000;

}  // namespace

int64_t frames_to_us(int64_t frames) {
  return frames * kMicrosecondsPerSecond / kSampleRate;
}

int64_t Playhead::place(ToneRenderer& renderer, int64_t now_us, int64_t held_us, int64_t room) {
  const int64_t silent = renderer.silence_ahead();
  const int64_t heard_us = now_us + held_us;
  // An output that holds more than the lead would play changes not yet made: lead more.
  const int64_t needed_us = std::min(held_us + frames_to_us(room) + kLeadMarginUs, kLargestLeadUs);
  lead_us_ = std::max(lead_us_, needed_us);
  int64_t due = renderer.frame_at(heard_us - lead_us_);
  if (silent > 0) {
    // In silence the timeline takes its place at the output's own lead again, but never past
    // a change: a tone that came while the output opened is heard whole, a little late.
    lead_us_ = needed_us;
    due = renderer.frame_at(heard_us - lead_us_);
    int64_t until = silent == ToneRenderer::kAllSilent ? due : renderer.next_frame() + silent;
    if (until < due) {
      lead_us_ += frames_to_us(due - until);
      due = until;
    }
    renderer.jump_to(due);
  } else if (due > renderer.next_frame()) {
    // Behind while a tone sounds (a first pass that found the output holding more than it
    // said, a dry spell, an opening in the middle of a tone): the tone goes on where it was,
    // never cut, a little later, and the next silence takes the lead back.
    lead_us_ = std::max(needed_us, lead_us_ + frames_to_us(due - renderer.next_frame()));
  }
  return std::clamp<int64_t>(renderer.frame_at(now_us) - renderer.next_frame(), 0, room);
}

}  // namespace con
