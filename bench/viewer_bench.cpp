// The viewer's printed listing of a 64 MB file to a printer file, beside `xxd -p -c 24` on the
// same file. Memory stays flat: the viewer holds the byte last read and the library's buffers.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/virtual_run.h"
#include "viewer/viewer.h"

namespace {

constexpr size_t kFileBytes = 64u << 20;
constexpr size_t kChunkBytes = 1u << 20;

std::string g_dir;

std::string input_path() {
  return g_dir + "/input.bin";
}
std::string output_path() {
  return g_dir + "/listing.txt";
}

// Bytes from a linear generator, so that every value and every line shape occurs.
void write_input_file(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> chunk(kChunkBytes);
  uint32_t seed = 1;
  for (size_t done = 0; done < kFileBytes; done += kChunkBytes) {
    for (char& byte : chunk) {
      seed = seed * 134775813u + 1;
      byte = static_cast<char>(seed >> 24);
    }
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
}

void make_input(const benchmark::State&) {
  char pattern[] = "/tmp/viewer_bench_XXXXXX";
  g_dir = mkdtemp(pattern);
  write_input_file(input_path());
}

void remove_input(const benchmark::State&) {
  std::filesystem::remove_all(g_dir);
}

void report_bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

// The peak resident size of this process from here on, not that of benchmarks run before.
void reset_peak_memory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

void report_peak_memory(benchmark::State& state) {
  std::ifstream status("/proc/self/status");
  std::string word;
  double kilobytes = 0;
  while (status >> word) {
    if (word == "VmHWM:") status >> kilobytes;
  }
  state.counters["peak_rss_MB"] = kilobytes / 1024.0;
}

void print_listing() {
  std::filesystem::remove(output_path());  // the printer appends
  con::testing::VirtualRun run;
  run.printer_target(output_path());
  run.at(100).key('x');
  run.at(200).key('2');
  run.at(300).type(input_path()).key(con::kKeyEnter);
  if (run.run(viewer::viewer_main).exit_code != 0) std::abort();
}

void BM_ViewerListing64MB(benchmark::State& state) {
  reset_peak_memory();
  for (auto _ : state) print_listing();
  report_bytes(state);
  report_peak_memory(state);
}
BENCHMARK(BM_ViewerListing64MB)
    ->Setup(make_input)
    ->Teardown(remove_input)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();  // as xxd, whose time is spent in a child process

void BM_Xxd64MB(benchmark::State& state) {
  if (std::system("command -v xxd >/dev/null") != 0) {
    state.SkipWithError("xxd is not installed");
    return;
  }
  const std::string command = "xxd -p -c 24 " + input_path() + " > " + output_path();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) std::abort();
  }
  report_bytes(state);
}
BENCHMARK(BM_Xxd64MB)
    ->Setup(make_input)
    ->Teardown(remove_input)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();  // xxd runs in a child process

}  // namespace
