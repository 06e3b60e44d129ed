// The drawing program's redraws on the terminal: bytes sent when draw_canvas redraws an unchanged
// canvas and when a film frame differs from the last in 10 % of its cells; and the drift of a
// 100-frame film's play time on a pseudo-terminal from its nominal pace of 300 ms a block.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "console/run/runtime.h"
#include "console/screen/render.h"
#include "draw/draw.h"
#include "support/pty_session.h"
#include "support/virtual_run.h"

namespace {

using namespace draw;
using Clock = std::chrono::steady_clock;

// Shows each frame as the terminal back end does, counting the bytes it would send.
class CountingPlatform : public con::Platform {
 public:
  int64_t now_us() override { return 0; }
  void present(const con::Screen& screen) override {
    frame_.clear();
    renderer_.render(screen, true, frame_);
    last_bytes = frame_.size();
  }
  void wait(con::RunSink&, int64_t) override {}
  void bell() override {}
  uint32_t time_of_day_seed() override { return 0; }

  size_t last_bytes = 0;

 private:
  con::Renderer renderer_{con::ColourDepth::standard16};
  std::string frame_;
};

constexpr int kColours = 16;
constexpr int kTenPercentOfCells = kCanvasCells / 10;
constexpr int kFilmFrames = 100;
constexpr int kFramePauseMs = 300;

void paint_pattern(Canvas& canvas) {
  for (int i = 0; i < kCanvasCells; ++i)
    canvas.cells[i] = static_cast<uint8_t>((i * 7 / 5) % kColours);
}

// Changes 10 % of the cells, spread over the canvas, to another colour.
void change_tenth(Canvas& canvas, int shift) {
  for (int k = 0; k < kTenPercentOfCells; ++k) {
    uint8_t& cell = canvas.cells[(k * 10 + shift) % kCanvasCells];
    cell = static_cast<uint8_t>((cell + 1) % kColours);
  }
}

struct CountingRun {
  CountingPlatform platform;
  con::Runtime runtime{&platform, -1, -1, ""};
  con::RuntimeScope scope{runtime};
};

// The pattern drawn and shown once, as the terminal holds it before each measured redraw.
void show_pattern(DrawState& d, CountingRun& run) {
  paint_pattern(d.canvas);
  draw_canvas(d);
  run.runtime.present();
}

void BM_DrawCanvasUnchanged(benchmark::State& state) {
  CountingRun run;
  DrawState d;
  show_pattern(d, run);
  for (auto _ : state) {
    draw_canvas(d);
    run.runtime.present();
  }
  state.counters["bytes"] = static_cast<double>(run.platform.last_bytes);
}
BENCHMARK(BM_DrawCanvasUnchanged);

void BM_FilmFrameTenthChanged(benchmark::State& state) {
  CountingRun run;
  DrawState d;
  show_pattern(d, run);
  size_t bytes = 0;
  int shift = 0;
  for (auto _ : state) {
    change_tenth(d.canvas, shift++);
    draw_canvas(d);
    run.runtime.present();
    bytes += run.platform.last_bytes;
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FilmFrameTenthChanged);

// A film whose every frame differs from the one before in 10 % of its cells.
std::string film_of(int frames) {
  Canvas canvas;
  paint_pattern(canvas);
  std::string bytes;
  for (int f = 0; f < frames; ++f) {
    change_tenth(canvas, f);
    bytes.append(canvas.cells.begin(), canvas.cells.end());
  }
  bytes.append(kCanvasCells, static_cast<char>(kEndFrameCell));
  return bytes;
}

// The built program plays the film; the time runs from the Enter that ends the file name to the
// film menu on the screen. Nominal: every block's pause, the end frame's included.
void BM_FilmPlayDrift(benchmark::State& state) {
  const std::string binary = TEXTSUITE_BIN_DIR "/draw";
  if (access(binary.c_str(), X_OK) != 0) {
    state.SkipWithError("build the draw target first");
    return;
  }
  char pattern[] = "/tmp/draw_bench_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  con::testing::write_file(dir + "/film.flm", film_of(kFilmFrames));
  const double nominal_s = (kFilmFrames + 1) * kFramePauseMs / 1000.0;
  for (auto _ : state) {
    con::testing::PtySession session(binary, {}, dir);
    if (!session.wait_for_text("RAJZOLÓ PROGRAM")) {
      state.SkipWithError("no title");
      break;
    }
    session.send("x\r6");
    if (!session.wait_for_text("1: FILM VETÍTÉSE")) {
      state.SkipWithError("no film menu");
      break;
    }
    session.send("1");
    if (!session.wait_for_text(">>")) {
      state.SkipWithError("no prompt");
      break;
    }
    session.send("film.flm");
    session.wait_for_text(">>film.flm");
    const Clock::time_point start = Clock::now();
    session.send("\r");
    const bool back = session.wait_for_text("1: FILM VETÍTÉSE", 3 * nominal_s * 1000);
    const double play_s = std::chrono::duration<double>(Clock::now() - start).count();
    if (!back) {
      state.SkipWithError("the film did not end");
      break;
    }
    session.send("4");
    session.wait_exit();
    state.SetIterationTime(play_s);
    state.counters["play_s"] = play_s;
    state.counters["nominal_s"] = nominal_s;
    state.counters["drift_percent"] = 100 * (play_s - nominal_s) / nominal_s;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FilmPlayDrift)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
