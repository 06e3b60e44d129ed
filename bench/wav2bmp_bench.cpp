// The built plotter against cp of a file the size of its picture, both started the same way.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/virtual_run.h"

namespace {

// The copied file is made this long and the plotter's picture is checked against it, so the two
// timings compare equal amounts of output.
constexpr size_t kPictureSize = 547654;

// Owns a fresh temporary directory holding the input of both benchmarks; the destructor deletes it
// with all that the commands wrote there.
class PlotterDirectory {
 public:
  PlotterDirectory() {
    char pattern[] = "/tmp/wav2bmp_bench_XXXXXX";
    dir_ = mkdtemp(pattern);
    std::filesystem::copy_file(TEXTSUITE_DATA_DIR "/ures.bmp", dir_ + "/ures.bmp");
    // The fixed seed gives the same sound bytes on each run, so timings can be compared between
    // runs.
    std::mt19937 generator(1);
    std::string sound(64 + 2115, '\0');
    for (char& byte : sound) byte = static_cast<char>(generator());
    con::testing::write_file(dir_ + "/hang.wav", sound);
    // Becomes the program's standard input, one answer a line: the source, the destination, then
    // 0.
    con::testing::write_file(dir_ + "/answers", "hang.wav\nhang.bmp\n0\n");
    con::testing::write_file(dir_ + "/same_size.bmp", std::string(kPictureSize, '\x0e'));
  }
  ~PlotterDirectory() { std::filesystem::remove_all(dir_); }

  // The shell enters the directory first, so commands can use bare file names; a failed cd also
  // gives a nonzero result.
  int run(const std::string& command) const {
    return std::system(("cd " + dir_ + " && " + command).c_str());
  }
  size_t picture_size() const { return std::filesystem::file_size(dir_ + "/hang.bmp"); }

 private:
  std::string dir_;
};

void BM_Wav2bmpProgram(benchmark::State& state) {
  if (!std::filesystem::exists(TEXTSUITE_BIN_DIR "/wav2bmp")) {
    state.SkipWithError("build the wav2bmp target first");
    return;
  }
  PlotterDirectory dir;
  for (auto _ : state) {
    if (dir.run(TEXTSUITE_BIN_DIR "/wav2bmp <answers >/dev/null") != 0) {
      state.SkipWithError("wav2bmp failed");
      return;
    }
  }
  // Checked once, after the timed loop, so it adds nothing to the measurement.
  if (dir.picture_size() != kPictureSize) state.SkipWithError("wrong picture size");
}
BENCHMARK(BM_Wav2bmpProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyPictureSizedFile(benchmark::State& state) {
  PlotterDirectory dir;
  for (auto _ : state) dir.run("cp same_size.bmp copy.bmp");
}
BENCHMARK(BM_CopyPictureSizedFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
