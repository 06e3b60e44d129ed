// The built plotter and converter, each against cp of a file the size of what it writes, all
// started the same way.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "support/fresh_directory.h"
#include "support/virtual_run.h"

namespace {

// Pairs each converter's run with a cp that writes a file of equal size, to show what the
// conversion costs beyond starting a shell and a process and writing the output. plotter_directory
// and converter_directory fill a ConverterDirectory with the inputs; run_program receives one of
// them as a function and calls it only after finding the binary. Set-up stays outside the timed
// loops, and the size of a converter's output is checked once after its loop.
constexpr size_t kPictureSize = 547654;
constexpr size_t kSoundSize = 3746;

// A directory of one converter's runs: its template, its source, the answers to its prompts and
// a file the size of its output for cp.
class ConverterDirectory {
 public:
  ConverterDirectory(const std::string& template_name, const std::string& source_name,
                     const std::string& source, const std::string& answers,
                     const std::string& same_size_name, const std::string& same_size)
      : dir_(fresh_.path()) {
    std::filesystem::copy_file(std::string(TEXTSUITE_DATA_DIR "/") + template_name,
                               dir_ + "/" + template_name);
    con::testing::write_file(dir_ + "/" + source_name, source);
    con::testing::write_file(dir_ + "/answers", answers);
    con::testing::write_file(dir_ + "/" + same_size_name, same_size);
  }

  int run(const std::string& command) const {
    return std::system(("cd " + dir_ + " && " + command).c_str());
  }
  size_t size_of(const std::string& name) const {
    return std::filesystem::file_size(dir_ + "/" + name);
  }

 private:
  con::testing::FreshDirectory fresh_;
  // Refers to the path obtained from fresh_, so fresh_ must be declared first. A copied or moved
  // object would still refer to the source's path; the factories return a temporary, which C++17
  // builds directly in the caller's variable.
  const std::string& dir_;
};

// The seed is fixed, so each run plots the same 2179 bytes of noise; the cast keeps the low byte
// of each generated number.
ConverterDirectory plotter_directory() {
  std::mt19937 generator(1);
  std::string sound(64 + 2115, '\0');
  for (char& byte : sound) byte = static_cast<char>(generator());
  return ConverterDirectory("ures.bmp", "hang.wav", sound, "hang.wav\nhang.bmp\n0\n",
                            "same_size.bmp", std::string(kPictureSize, '\x0e'));
}

ConverterDirectory converter_directory() {
  std::mt19937 generator(2);
  std::string picture(kPictureSize, '\0');
  for (char& byte : picture) byte = generator() % 16 == 0 ? 0 : 14;  // dots on the ground
  // The answers are fed to standard input, one line for each prompt, so their order must follow
  // the program's questions.
  return ConverterDirectory("ures.wav", "kep.bmp", picture, "kep.bmp\nhang.wav\n", "same_size.wav",
                            std::string(kSoundSize, '\x80'));
}

// The built program answering its prompts from a file, then the size of what it wrote.
void run_program(benchmark::State& state, const std::string& program,
                 ConverterDirectory (*make_directory)(), const std::string& output,
                 size_t output_size) {
  const std::string path = TEXTSUITE_BIN_DIR "/" + program;
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("build the " + program + " target first").c_str());
    return;
  }
  const ConverterDirectory dir = make_directory();
  for (auto _ : state) {
    // The shell has changed directory by then, so the answers file is found there and the path to
    // the program must be absolute.
    if (dir.run(path + " <answers >/dev/null") != 0) {
      state.SkipWithError((program + " failed").c_str());
      return;
    }
  }
  if (dir.size_of(output) != output_size) state.SkipWithError(("wrong size of " + output).c_str());
}

void BM_Wav2bmpProgram(benchmark::State& state) {
  run_program(state, "wav2bmp", plotter_directory, "hang.bmp", kPictureSize);
}
BENCHMARK(BM_Wav2bmpProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyPictureSizedFile(benchmark::State& state) {
  const ConverterDirectory dir = plotter_directory();
  for (auto _ : state) dir.run("cp same_size.bmp copy.bmp");
}
// The copying happens in a child process, so the benchmark's own processor time would miss it.
BENCHMARK(BM_CopyPictureSizedFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Bmp2wavProgram(benchmark::State& state) {
  run_program(state, "bmp2wav", converter_directory, "hang.wav", kSoundSize);
}
BENCHMARK(BM_Bmp2wavProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopySoundSizedFile(benchmark::State& state) {
  const ConverterDirectory dir = converter_directory();
  for (auto _ : state) dir.run("cp same_size.wav copy.wav");
}
BENCHMARK(BM_CopySoundSizedFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
