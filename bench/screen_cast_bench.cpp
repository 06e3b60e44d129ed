// What SCREEN_CAST costs a frame: the terminal back end presenting a game-sized change (a few
// cells) to /dev/null, without a recording, and with one to a file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "console/screen/screen.h"
#include "console/screen/screen_names.h"
#include "console/terminal/screen_cast.h"
#include "console/terminal/terminal.h"
#include "support/fresh_directory.h"

namespace {

using namespace con;

void present_frames(benchmark::State& state, bool recorded) {
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  con::testing::FreshDirectory dir;
  std::unique_ptr<ScreenCast> cast;
  if (recorded) cast = std::make_unique<ScreenCast>(dir.path() + "/bench.cast", "xterm", 0);
  {
    TerminalPlatform terminal(null, null, ColourDepth::palette256, "\x1b[0 q", cast.get());
    Screen screen;
    int frame = 0;
    for (auto _ : state) {
      for (int column = 30; column < 34; ++column) {  // a cannon's move
        screen.go_to(column, 19);
        screen.set_color(frame % 2 ? kLightBlue : kYellow);
        screen.put(kFullBlock);
      }
      ++frame;
      terminal.present(screen);
    }
    terminal.restore();
  }
  ::close(null);
}

void BM_PresentWithoutScreenCast(benchmark::State& state) {
  present_frames(state, false);
}
BENCHMARK(BM_PresentWithoutScreenCast);

void BM_PresentWithScreenCast(benchmark::State& state) {
  present_frames(state, true);
}
BENCHMARK(BM_PresentWithScreenCast);

}  // namespace
