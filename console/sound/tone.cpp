#include "console/sound/tone.h"

#include <algorithm>
#include <cmath>

#include "console/base/clock.h"

namespace con {
namespace {

constexpr int kLargestDivisor = 65536;  // the timer counts a divisor of 0 as 65536

// The high part of the wave over [0, x) cycles.
double high_cycles(double x) {
  double whole = std::floor(x);
  return whole * 0.5 + std::fmin(x - whole, 0.5);
}

}  // namespace

double timer_pitch(int hz) {
  int divisor = kTimerClockHz / hz;
  return static_cast<double>(kTimerClockHz) / (divisor == 0 ? kLargestDivisor : divisor);
}

ToneRenderer::ToneRenderer(int64_t start_us, int sample_rate)
    : start_us_(start_us), rate_(sample_rate) {}

int64_t ToneRenderer::frame_at(int64_t us) const {
  int64_t elapsed = us - start_us_;
  if (elapsed <= 0) return 0;
  // Whole seconds apart, so that a run of any length stays inside 64 bits.
  return elapsed / kMicrosecondsPerSecond * rate_ +
         (elapsed % kMicrosecondsPerSecond * rate_ + kMicrosecondsPerSecond / 2) /
             kMicrosecondsPerSecond;
}

void ToneRenderer::change(int64_t at_us, int hz) {
  pending_.push_back({frame_at(at_us), hz});
}

int64_t ToneRenderer::silence_ahead() const {
  if (on_ || gain_ > 0) return 0;
  if (pending_.empty()) return kAllSilent;
  return std::max<int64_t>(0, pending_.front().frame - next_frame_);
}

void ToneRenderer::apply(int hz) {
  if (hz == 0) {
    on_ = false;  // the wave fades out at the pitch it had
    return;
  }
  if (!on_ && gain_ == 0) phase_ = 0;  // every note from silence begins alike
  on_ = true;
  step_ = timer_pitch(hz) / rate_;
}

// The wave's mean over the sample's span, so that an edge between two samples falls where it
// belongs and pitches near the sample rate do not fold down into a whine.
int16_t ToneRenderer::next_sample() {
  if (on_ && gain_ < kRampSamples) ++gain_;
  if (!on_ && gain_ > 0) --gain_;
  if (gain_ == 0) return 0;
  double high = high_cycles(phase_ + step_) - high_cycles(phase_);
  double wave = 2 * high / step_ - 1;
  phase_ += step_;
  phase_ -= std::floor(phase_);
  return static_cast<int16_t>(std::lround(wave * kLevel * gain_ / kRampSamples));
}

void ToneRenderer::apply_due() {
  while (!pending_.empty() && pending_.front().frame <= next_frame_) {
    apply(pending_.front().hz);
    pending_.pop_front();
  }
}

void ToneRenderer::render(std::span<int16_t> out) {
  for (int16_t& sample : out) {
    apply_due();
    sample = next_sample();
    ++next_frame_;
  }
}

}  // namespace con
