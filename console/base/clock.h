// Time throughout the library: microseconds, as int64_t, on a clock that only moves forward.
#pragma once

#include <cstdint>

namespace con {

constexpr int64_t kMicrosecondsPerMs = 1000;
constexpr int64_t kMicrosecondsPerSecond = 1'000'000;

// CLOCK_MONOTONIC, the clock the delays are timed on.
int64_t monotonic_us();

// A pause of about us; a signal may end it early.
void sleep_for_us(int64_t us);

}  // namespace con
