// The built draw2img: a 1,000-frame film to GIF, made as draw makes films (each frame a copy of
// the one before with a figure painted on) and with every cell new in every frame; beside it
// the same film made into a GIF by PIL, and a picture to PNG beside the program's own start and
// that of a program that does nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "drawing/drawing_file.h"
#include "support/fresh_directory.h"
#include "support/virtual_run.h"

namespace {

constexpr int kFilmFrames = 1000;
constexpr const char* kPython = "/usr/bin/python3";
const std::string kProgram = TEXTSUITE_BIN_DIR "/draw2img";

std::string end_frame() {
  return std::string(draw::kCanvasCells, static_cast<char>(draw::kEndFrameCell));
}

// A 6 x 4 block that walks across the canvas, changing colour, leaving its trail.
std::string drawn_film() {
  draw::Canvas canvas;
  std::string film;
  for (int frame = 0; frame < kFilmFrames; ++frame) {
    const int column = 1 + frame * 3 % 74, row = 1 + frame / 25 % 20;
    for (int c = 0; c < 6; ++c) {
      for (int r = 0; r < 4; ++r) canvas.at(column + c, row + r) = 1 + frame % 15;
    }
    film.append(canvas.cells.begin(), canvas.cells.end());
  }
  return film + end_frame();
}

std::string noise_film() {
  std::mt19937 generator(1);
  std::string film(size_t{kFilmFrames} * draw::kCanvasCells, '\0');
  for (char& cell : film) cell = static_cast<char>(generator() % 16);
  return film + end_frame();
}

class BenchDirectory {
 public:
  BenchDirectory() : dir_(fresh_.path()) {
    con::testing::write_file(dir_ + "/drawn.flm", drawn_film());
    con::testing::write_file(dir_ + "/noise.flm", noise_film());
    con::testing::write_file(dir_ + "/kep.rjz", drawn_film().substr(0, draw::kCanvasCells));
  }
  bool run(const std::string& command) const {
    return std::system(("cd " + dir_ + " && " + command).c_str()) == 0;
  }

 private:
  con::testing::FreshDirectory fresh_;
  const std::string& dir_;
};

void run_each_time(benchmark::State& state, const std::string& command) {
  if (!std::filesystem::exists(kProgram)) {
    state.SkipWithError("build the draw2img target first");
    return;
  }
  const BenchDirectory dir;
  for (auto _ : state) {
    if (!dir.run(command)) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
}

void BM_Draw2imgDrawnFilmToGif(benchmark::State& state) {
  run_each_time(state, kProgram + " drawn.flm -o film.gif");
}
BENCHMARK(BM_Draw2imgDrawnFilmToGif)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Draw2imgNoiseFilmToGif(benchmark::State& state) {
  run_each_time(state, kProgram + " noise.flm -o film.gif");
}
BENCHMARK(BM_Draw2imgNoiseFilmToGif)->Unit(benchmark::kMillisecond)->UseRealTime();

// PIL given the frames ready made, 9 x 16 pixels a cell, each frame whole.
void BM_PilDrawnFilmToGif(benchmark::State& state) {
  if (std::system((std::string(kPython) + " -c 'import PIL' 2>/dev/null").c_str()) != 0) {
    state.SkipWithError("Python's PIL is not installed");
    return;
  }
  run_each_time(state, std::string(kPython) + R"( -c '
from PIL import Image
data = open("drawn.flm", "rb").read()
palette = [0,0,0, 0,0,170, 0,170,0, 0,170,170, 170,0,0, 170,0,170, 170,85,0, 170,170,170,
           85,85,85, 85,85,255, 85,255,85, 85,255,255, 255,85,85, 255,85,255, 255,255,85, 255,255,255]
frames = []
for start in range(0, len(data) - 1920, 1920):
    frame = Image.frombytes("P", (24, 80), data[start:start + 1920]).transpose(Image.TRANSPOSE)
    frame = frame.resize((720, 384), Image.NEAREST)
    frame.putpalette(palette)
    frames.append(frame)
frames[0].save("pil.gif", save_all=True, append_images=frames[1:], duration=300, loop=0)
')");
}
BENCHMARK(BM_PilDrawnFilmToGif)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Draw2imgPictureToPng(benchmark::State& state) {
  run_each_time(state, kProgram + " kep.rjz -o kep.png");
}
BENCHMARK(BM_Draw2imgPictureToPng)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's own start: its libraries linked, its command line answered.
void BM_Draw2imgVersion(benchmark::State& state) {
  run_each_time(state, kProgram + " --version >/dev/null");
}
BENCHMARK(BM_Draw2imgVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartAProgramThatDoesNothing(benchmark::State& state) {
  run_each_time(state, "/bin/true");
}
BENCHMARK(BM_StartAProgramThatDoesNothing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
