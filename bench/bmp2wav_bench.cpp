// The built converter against cp of a file the size of its sound, both started the same way.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/virtual_run.h"

namespace {

// Times the converter and a plain cp through the same shell call, so both carry the cost of
// starting a shell and a process. ConverterDirectory prepares a temporary directory with the
// inputs of both, and its destructor removes it; this set-up stays outside the timed loops.
constexpr size_t kPictureSize = 547654;
constexpr size_t kSoundSize = 3746;

class ConverterDirectory {
 public:
  ConverterDirectory() {
    char pattern[] = "/tmp/bmp2wav_bench_XXXXXX";
    dir_ = mkdtemp(pattern);
    std::filesystem::copy_file(TEXTSUITE_DATA_DIR "/ures.wav", dir_ + "/ures.wav");
    // The fixed seed gives the same picture in every run, with about one byte in sixteen zero.
    std::mt19937 generator(2);
    std::string picture(kPictureSize, '\0');
    for (char& byte : picture) byte = generator() % 16 == 0 ? 0 : 14;  // dots on the ground
    con::testing::write_file(dir_ + "/kep.bmp", picture);
    con::testing::write_file(dir_ + "/answers", "kep.bmp\nhang.wav\n");
    con::testing::write_file(dir_ + "/same_size.wav", std::string(kSoundSize, '\x80'));
  }
  ~ConverterDirectory() { std::filesystem::remove_all(dir_); }

  // The && keeps the command from running in the wrong directory: a failed cd ends the line with a
  // nonzero result.
  int run(const std::string& command) const {
    return std::system(("cd " + dir_ + " && " + command).c_str());
  }
  size_t sound_size() const { return std::filesystem::file_size(dir_ + "/hang.wav"); }

 private:
  std::string dir_;
};

void BM_Bmp2wavProgram(benchmark::State& state) {
  if (!std::filesystem::exists(TEXTSUITE_BIN_DIR "/bmp2wav")) {
    state.SkipWithError("build the bmp2wav target first");
    return;
  }
  ConverterDirectory dir;
  for (auto _ : state) {
    if (dir.run(TEXTSUITE_BIN_DIR "/bmp2wav <answers >/dev/null") != 0) {
      state.SkipWithError("bmp2wav failed");
      return;
    }
  }
  if (dir.sound_size() != kSoundSize) state.SkipWithError("wrong sound size");
}
// The work is done in child processes, which the benchmark's own processor time leaves out, hence
// real time.
BENCHMARK(BM_Bmp2wavProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopySoundSizedFile(benchmark::State& state) {
  ConverterDirectory dir;
  for (auto _ : state) dir.run("cp same_size.wav copy.wav");
}
BENCHMARK(BM_CopySoundSizedFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
