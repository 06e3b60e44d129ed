/*
 * Converts between microsecond counts and the seconds and nanoseconds of the system's time calls.
 */
#include "console/base/clock.h"

#include <time.h>

namespace con {

int64_t monotonic_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kMicrosecondsPerSecond + ts.tv_nsec / 1000;
}

void sleep_for_us(int64_t us) {
  // The nanosecond part must stay below a second: 1,500,000 us becomes 1 s and 500,000,000 ns.
  timespec pause{static_cast<time_t>(us / kMicrosecondsPerSecond),
                 static_cast<long>(us % kMicrosecondsPerSecond * 1000)};
  nanosleep(&pause, nullptr);
}

}  // namespace con
