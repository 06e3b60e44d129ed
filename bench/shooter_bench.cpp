// The shooting game on the terminal: the bytes one pass of the round sends while the cannon and
// the target move, and the real-time pace of 100 passes on a pseudo-terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/render.h"
#include "shooter/shooter.h"
#include "support/pty_session.h"
#include "support/virtual_run.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMovingPasses = 30;
constexpr int kBarrelRow = 19;

int barrel_column(const con::Screen& screen) {
  for (int column = 2; column < 80; ++column) {
    if (screen.at(column, kBarrelRow).code == con::kFullBlock) return column;
  }
  return 0;
}

// The screens a virtual game showed, one for every pass in which the cannon moved right
// while the target slid on, preceded by the screen before the first of them.
std::vector<con::Screen> moving_pass_screens() {
  con::testing::VirtualRun run;
  run.record_frames().key(con::kKeyEnter);
  for (int i = 0; i < kMovingPasses; ++i) run.extended(con::kScanRight);
  run.key(con::kKeySpace);
  run.run(shooter::shooter_main);
  std::vector<con::Screen> screens;
  int last_column = 0;
  for (const auto& frame : run.frames()) {
    int column = barrel_column(frame.screen);
    if (column == 0) continue;
    if (column != last_column) screens.push_back(frame.screen);
    last_column = column;
  }
  return screens;
}

void BM_ShooterPassBytes(benchmark::State& state) {
  const auto depth = state.range(0) ? con::ColourDepth::truecolor : con::ColourDepth::standard16;
  const std::vector<con::Screen> screens = moving_pass_screens();
  if (screens.size() < 2) {
    state.SkipWithError("no moving passes");
    return;
  }
  size_t pass_bytes = 0;
  std::string out;
  for (auto _ : state) {
    con::Renderer renderer(depth);
    out.clear();
    renderer.render(screens.front(), true, out);
    pass_bytes = 0;
    for (size_t i = 1; i < screens.size(); ++i) {
      out.clear();
      renderer.render(screens[i], true, out);
      pass_bytes += out.size();
    }
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes_per_pass"] =
      static_cast<double>(pass_bytes) / static_cast<double>(screens.size() - 1);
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
