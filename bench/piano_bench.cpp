// The built music keyboard on a pseudo-terminal: processor time while it waits for a key, and
// the time from a key reaching the terminal to its note showing (the tone starts just before).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/pty_session.h"

namespace {

using con::testing::PtySession;
using Clock = std::chrono::steady_clock;

constexpr const char* kPiano = TEXTSUITE_BIN_DIR "/piano";
constexpr int kIdleMs = 3000;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of the children that have ended, user and system.
double ended_children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool binary_missing(benchmark::State& state) {
  if (access(kPiano, X_OK) == 0) return false;
  state.SkipWithError("build the piano target first");
  return true;
}

// The whole life of one run, nearly all of it spent waiting for a key.
void BM_PianoIdleCpu(benchmark::State& state) {
  if (binary_missing(state)) return;
  for (auto _ : state) {
    const double cpu_before = ended_children_cpu_seconds();
    const Clock::time_point start = Clock::now();
    {
      PtySession session(kPiano);
      if (!session.wait_for_text("ZENÉLŐ PROGRAM")) {
        state.SkipWithError("no keyboard screen");
        break;
      }
      session.wait_until([] { return false; }, kIdleMs);
      session.send("92");
      if (session.wait_exit() != 0) {
        state.SkipWithError("no clean exit");
        break;
      }
    }
    const double wall = seconds_since(start);
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100 * (ended_children_cpu_seconds() - cpu_before) / wall;
  }
}
BENCHMARK(BM_PianoIdleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PianoKeyToNote(benchmark::State& state) {
  if (binary_missing(state)) return;
  PtySession session(kPiano);
  const std::string blank(80, ' ');
  auto note_row_blank = [&] { return session.row_text(17) == blank; };
  // Keys sent before the program has its terminal would be flushed with the terminal's modes.
  bool ready = session.wait_for_text("ZENÉLŐ PROGRAM");
  // The shortest note length, so an iteration is mostly the key's way in.
  session.send("91");
  ready = ready && session.wait_for_text("30<x<1000");
  session.send("31\r");
  ready = ready && session.wait_for_text("ZENÉLŐ PROGRAM");
  if (!ready) {
    state.SkipWithError("no keyboard screen");
    return;
  }
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    session.send("1");
    if (!session.wait_until([&] { return session.cell(10, 17).text == "D"; })) {
      state.SkipWithError("the note did not show");
      break;
    }
    state.SetIterationTime(seconds_since(start));
    session.wait_until(note_row_blank);
  }
  session.send("92");
  session.wait_exit();
}
BENCHMARK(BM_PianoKeyToNote)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
