// Printing a 64 MB text file, beside the shell pipeline that translates and folds the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/text/cp852.h"
#include "console/files.h"
#include "console/run/runtime.h"
#include "printfile/printfile.h"

namespace {

using namespace con;

constexpr size_t kTextSize = size_t{64} << 20;
const std::string kTextPath = "/tmp/printfile_bench_text";
const std::string kPrintoutPath = "/tmp/printfile_bench_printout";

// Hungarian text of lines from 1 to 120 bytes with CR LF ends; its letters are all ones the
// pipeline's converter maps, so both sides print every byte.
void make_text(const benchmark::State&) {
  constexpr std::string_view words[] = {
      "árvíz"_cp852, "tükörfúrógép"_cp852, "Éva"_cp852,   "kép"_cp852,
      "ÁRVÍZ"_cp852, "és"_cp852,           "Ünnep"_cp852, "öt"_cp852};
  std::string text;
  text.reserve(kTextSize);
  uint32_t seed = 1;
  size_t line_length = 0;
  size_t line_limit = 60;
  while (text.size() < kTextSize) {
    seed = seed * 134775813u + 1;
    std::string_view word = words[seed >> 29];
    if (line_length + word.size() > line_limit) {
      text += "\r\n";
      line_length = 0;
      line_limit = 1 + (seed >> 8) % 120;
    }
    text += word;
    text += ' ';
    line_length += word.size() + 1;
  }
  text.resize(kTextSize);
  FILE* out = std::fopen(kTextPath.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}

void remove_files(const benchmark::State&) {
  std::remove(kTextPath.c_str());
  std::remove(kPrintoutPath.c_str());
}

void BM_PrintFileToPrinterFile(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(kPrintoutPath.c_str());  // the printer appends
    state.ResumeTiming();
    Runtime rt(nullptr, STDIN_FILENO, STDOUT_FILENO, kPrintoutPath);
    RuntimeScope scope(rt);
    printfile::PrintfileState printing;
    printing.printer = &open_printer();
    assign_file(printing.printed_file, kTextPath);
    reset_file(printing.printed_file);
    printfile::print_file(printing);
    close_file(printing.printed_file);
    rt.finish();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_PrintFileToPrinterFile)
    ->Setup(make_text)
    ->Teardown(remove_files)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The yardstick: translate and fold with the system's tools.
void BM_IconvFoldPipeline(benchmark::State& state) {
  const std::string command =
      "iconv -f CP852 -t ROMAN8 < " + kTextPath + " | fold -b -w 76 > " + kPrintoutPath;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("the pipeline failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_IconvFoldPipeline)
    ->Setup(make_text)
    ->Teardown(remove_files)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
