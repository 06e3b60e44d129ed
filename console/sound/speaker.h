// The speaker of a run: the host's audio device, a WAV recording, or a test's listener. The run
// holds it beside its platform; the programs' tones reach it stamped on the platform's clock.
#pragma once

#include <cstdint>
#include <string>

namespace con {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // From at_us on: a square wave of hz, or silence for 0. Changes come in the order of their
  // times.
  virtual void set_tone(int hz, int64_t at_us) = 0;
  // The run ends at end_us: a tone still sounding fades out, and the output is closed; what
  // was played stays played.
  virtual void close(int64_t end_us) = 0;
  // The run is ending in a signal handler at end_us (a crash, Ctrl-\): keeps what was played,
  // with async-signal-safe calls alone.
  virtual void close_from_handler(int64_t) {}
  // What went wrong with the output, for the user once the run is over; empty when nothing did.
  virtual std::string problem() const { return {}; }
};

}  // namespace con
