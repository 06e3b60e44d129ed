// The shooting game on the terminal: the bytes one pass of the round sends while the cannon and
// the target move, and the real-time pace of 100 passes on a pseudo-terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/screen/render.h"
#include "shooter/game_script.h"
#include "support/pty_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// The render time of the passes beside the bytes they send; the tests hold the bytes to their
// goal.
void BM_ShooterPassBytes(benchmark::State& state) {
  const auto depth = state.range(0) ? con::ColourDepth::truecolor : con::ColourDepth::standard16;
  const std::vector<con::Screen> screens = shooter::testing::moving_pass_screens();
  if (screens.size() < 2) {
    state.SkipWithError("no moving passes");
    return;
  }
  double bytes = 0;
  for (auto _ : state) {
    bytes = shooter::testing::bytes_per_pass(screens, depth);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes_per_pass"] = bytes;
  state.counters["goal_bytes"] = 100;
}
BENCHMARK(BM_ShooterPassBytes)->Arg(0)->Arg(1)->ArgName("truecolor");

constexpr int kPacedPasses = 100;
constexpr double kNominalSeconds = kPacedPasses * 0.1;

// The built game, level 1, no key touched after ENTER. The clock runs from the first pass's
// gauge (shown once the start tune has ended) to the ring drawn at column 14, which happens
// 100 passes later (right to 77, back left to 14). Goal: 10 s within 1 %.
void BM_ShooterHundredPasses(benchmark::State& state) {
  const std::string binary = TEXTSUITE_BIN_DIR "/shooter";
  if (access(binary.c_str(), X_OK) != 0) {
    state.SkipWithError("build the shooter target first");
    return;
  }
  for (auto _ : state) {
    con::testing::PtySession session(binary);
    if (!session.wait_for_text("ÚJ JÁTÉK")) {
      state.SkipWithError("no menu");
      break;
    }
    session.send("\r");
    if (!session.wait_until([&] { return session.cell(4, 22).text == "▓"; }, 10000)) {
      state.SkipWithError("no first pass");
      break;
    }
    const Clock::time_point start = Clock::now();
    const size_t start_bytes = session.raw_output().size();
    const bool arrived = session.wait_until(
        [&] { return session.cell(13, 3).text == "█" && session.cell(16, 3).text != "█"; },
        static_cast<int>(3 * kNominalSeconds * 1000));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const size_t bytes = session.raw_output().size() - start_bytes;
    if (!arrived) {
      state.SkipWithError("the target did not come round");
      break;
    }
    session.send("\x1b");
    session.wait_for_text("REKORDOK");
    session.send("\t\r");
    session.wait_exit();
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
    state.counters["drift_percent"] = 100 * (seconds - kNominalSeconds) / kNominalSeconds;
    state.counters["bytes_per_idle_pass"] = static_cast<double>(bytes) / kPacedPasses;
  }
}
BENCHMARK(BM_ShooterHundredPasses)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
