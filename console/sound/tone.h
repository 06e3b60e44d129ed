// The PC speaker as PCM: a square wave whose changes are stamped with their times and rendered
// each at the sample its time falls on, independent of how the output's buffers fall.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

namespace con {

constexpr int kSampleRate = 44100;
constexpr int kTimerClockHz = 1193181;  // the input clock of the PC's timer

// The pitch the timer sounds for hz: it divides its clock by a whole number.
double timer_pitch(int hz);

// Renders a timeline of tone changes that starts at `start_us` on the caller's clock.
class ToneRenderer {
 public:
  static constexpr int16_t kLevel = 8192;                  // a quarter of full scale
  static constexpr int kRampSamples = kSampleRate / 1000;  // 1 ms of fade in and out

  explicit ToneRenderer(int64_t start_us, int sample_rate = kSampleRate);

  // hz 0: silence. Changes come in the order of their times; one whose sample is already
  // rendered takes effect at the next sample.
  void change(int64_t at_us, int hz);
  // The next samples of the timeline. Safe in a signal handler while no change waits: it then
  // neither allocates nor frees.
  void render(std::span<int16_t> out);
  // Takes up the changes due at next_frame() now rather than at the next render.
  void apply_due();
  bool changes_waiting() const { return !pending_.empty(); }
  // Makes `frame` the next sample of the timeline without rendering the ones between:
  // the wave goes on where it was, only the changes ahead move in time.
  void jump_to(int64_t frame) { next_frame_ = frame; }

  int64_t next_frame() const { return next_frame_; }
  // The sample of the timeline that a time falls on.
  int64_t frame_at(int64_t us) const;
  // Whether anything is still to be heard: a tone, a fade, or a change waiting.
  bool sounding() const { return gain_ > 0 || on_ || !pending_.empty(); }
  // How many samples from next_frame() on are silent for sure: none while a tone or a fade
  // sounds, else those before the next change; kAllSilent when no change waits.
  static constexpr int64_t kAllSilent = INT64_MAX;
  int64_t silence_ahead() const;

 private:
  struct Change {
    int64_t frame;
    int hz;
  };
  void apply(int hz);
  int16_t next_sample();

  int64_t start_us_;
  int rate_;
  int64_t next_frame_ = 0;
  std::deque<Change> pending_;
  bool on_ = false;
  double step_ = 0;   // cycles of the wave per sample
  double phase_ = 0;  // in cycles, [0, 1): the first half high, the second low
  int gain_ = 0;      // 0 to kRampSamples, the fade's position
};

}  // namespace con
