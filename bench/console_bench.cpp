// Bytes the terminal receives for redraws, and byte-file throughput.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/files.h"
#include "console/run/runtime.h"
#include "console/screen/render.h"
#include "console/screen/screen.h"

namespace {

using namespace con;

// Cell colours follow from i and shift alone, so the same shift paints the same picture again.
// With shift 1, cell 20 gets colour 21 % 16 = 5, background (20 / 7 + 1) % 8 = 3 and the letter U.
void paint_all(Screen& screen, int shift) {
  screen.go_to(1, 1);
  for (int i = 0; i < kWideColumns * (kRows - 1); ++i) {
    screen.set_color((i + shift) % 16);
    screen.set_background((i / 7 + shift) % 8);
    screen.put(static_cast<uint8_t>('A' + i % 26));
  }
}

void BM_FullRedraw(benchmark::State& state) {
  Screen screen;
  Renderer renderer(ColourDepth::standard16);
  std::string out;
  int shift = 0;
  for (auto _ : state) {
    // A step of one in shift changes both colours of every painted cell, so no pass repeats the
    // picture before it.
    paint_all(screen, ++shift);
    out.clear();
    renderer.render(screen, true, out);
  }
  // The buffer is cleared on each pass, so this is the size of the last redraw, not a sum.
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_FullRedraw);

void BM_UnchangedRedraw(benchmark::State& state) {
  Screen screen;
  Renderer renderer(ColourDepth::standard16);
  std::string out;
  paint_all(screen, 0);
  // Rendered once before the timing, so that even the first measured pass repeats a picture this
  // renderer has already been given.
  renderer.render(screen, true, out);
  for (auto _ : state) {
    paint_all(screen, 0);
    out.clear();
    renderer.render(screen, true, out);
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_UnchangedRedraw);

void BM_OneCellChanged(benchmark::State& state) {
  Screen screen;
  Renderer renderer(ColourDepth::standard16);
  std::string out;
  paint_all(screen, 0);
  renderer.render(screen, true, out);
  int n = 0;
  for (auto _ : state) {
    screen.go_to(40, 12);
    // The colour alternates because a fixed one would change the cell on the first pass only.
    screen.set_color(n % 2 ? kYellow : kLightRed);
    screen.put(kFullBlock);
    ++n;
    out.clear();
    renderer.render(screen, true, out);
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_OneCellChanged);

constexpr int kMegabyte = 1 << 20;

void BM_ByteFileWriteRead(benchmark::State& state) {
  std::string path = "/tmp/textsuite_bench_bytes";
  Runtime rt(nullptr, STDIN_FILENO, STDOUT_FILENO, "");
  RuntimeScope scope(rt);
  for (auto _ : state) {
    ByteFile f;
    assign_file(f, path);
    rewrite_file(f);
    // The cast keeps the low eight bits, so the file holds 0 to 255 repeated 4,096 times.
    for (int i = 0; i < kMegabyte; ++i) write_byte(f, static_cast<uint8_t>(i));
    close_file(f);
    reset_file(f);
    unsigned sum = 0;
    for (int i = 0; i < kMegabyte; ++i) sum += read_byte(f);
    close_file(f);
    // Using the sum keeps the compiler from dropping the additions as dead code.
    benchmark::DoNotOptimize(sum);
  }
  // Doubled because each pass moves the megabyte twice, once out and once back.
  state.SetBytesProcessed(state.iterations() * 2 * kMegabyte);
  std::remove(path.c_str());
}
BENCHMARK(BM_ByteFileWriteRead);

// The yardstick: the same megabyte through stdio's buffered putc and getc.
void BM_StdioWriteRead(benchmark::State& state) {
  std::string path = "/tmp/textsuite_bench_stdio";
  for (auto _ : state) {
    FILE* out = std::fopen(path.c_str(), "wb");
    // The same byte sequence as in BM_ByteFileWriteRead, so the two throughputs compare like with
    // like.
    for (int i = 0; i < kMegabyte; ++i) std::putc(i & 0xFF, out);
    std::fclose(out);
    FILE* in = std::fopen(path.c_str(), "rb");
    unsigned sum = 0;
    for (int i = 0; i < kMegabyte; ++i) sum += static_cast<unsigned>(std::getc(in));
    std::fclose(in);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * 2 * kMegabyte);
  std::remove(path.c_str());
}
BENCHMARK(BM_StdioWriteRead);

}  // namespace
