// The seam between the programs' console and a host: everything but how cells, keys and time
// reach the host lives above it. Tones go to the run's speaker, beside the platform.
#pragma once

#include <cstdint>

#include "console/keys/keys.h"
#include "console/screen/screen.h"

namespace con {

// What a platform hands the run while it waits: the keys, and the moments the shell stops the
// program (Ctrl-Z) and continues it, on the platform's clock.
class RunSink : public KeySink {
 public:
  virtual void suspending(int64_t at_us) = 0;
  virtual void resumed(int64_t at_us) = 0;

 protected:
  ~RunSink() = default;
};

class Platform {
 public:
  static constexpr int64_t kForever = -1;

  virtual ~Platform() = default;
  // Microseconds on a clock that only moves forward; safe in a signal handler.
  virtual int64_t now_us() = 0;
  // Brings what the user sees up to date with the screen model.
  virtual void present(const Screen& screen) = 0;
  // Delivers the keys typed by now; waits until one arrives or the clock reaches deadline_us
  // (kForever: no deadline; a deadline already passed: no wait).
  virtual void wait(RunSink& sink, int64_t deadline_us) = 0;
  // Does at once what signals asked of the host meanwhile (the shell's stop and continue, a
  // resize), for long work and calls held up by a host, which do not wait for keys.
  virtual void answer_signals(RunSink&) {}
  virtual void bell() = 0;
  // Seed for the random generator, from the time of day.
  virtual uint32_t time_of_day_seed() = 0;
};

}  // namespace con
