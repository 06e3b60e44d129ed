// Printing a 64 MB text file, in code page 852 and in UTF-8, beside the shell pipeline that
// translates and folds the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/files.h"
#include "console/run/runtime.h"
#include "console/text/cp852.h"
#include "printfile/printfile.h"

namespace {

using namespace con;

constexpr size_t kTextSize = size_t{64} << 20;
const std::string kTextPath = "/tmp/printfile_bench_text";
const std::string kPrintoutPath = "/tmp/printfile_bench_printout";

enum Encoding : int64_t { kCodePage852CrLf, kUtf8Lf };

// Hungarian text of lines from 1 to 120 letters, in code page 852 with CR LF ends or in UTF-8
// with LF ends; its letters are all ones the pipeline's converter maps, so both sides print
// every letter.
void make_text(const benchmark::State& state) {
  constexpr std::string_view words[] = {"árvíz", "tükörfúrógép", "Éva",   "kép",
                                        "ÁRVÍZ", "és",           "Ünnep", "öt"};
  const bool utf8 = state.range(0) == kUtf8Lf;
  const std::string_view line_end = utf8 ? "\n" : "\r\n";
  std::string text;
  text.reserve(kTextSize);
  uint32_t seed = 1;
  size_t line_length = 0;
  size_t line_limit = 60;
  while (text.size() < kTextSize) {
    seed = seed * 134775813u + 1;
    const std::string_view word = words[seed >> 29];
    const std::string letters = utf8 ? std::string(word) : to_cp852(word);
    if (line_length + letters.size() > line_limit) {
      text += line_end;
      line_length = 0;
      line_limit = 1 + (seed >> 8) % 120;
    }
    text += letters;
    text += ' ';
    line_length += letters.size() + 1;
  }
  // Cut at a line end, so that the UTF-8 text ends with a whole letter.
  text.resize(text.rfind(line_end, kTextSize - line_end.size()) + line_end.size());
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
    ->ArgName("utf8")
    ->Arg(kCodePage852CrLf)
    ->Arg(kUtf8Lf)
    ->Setup(make_text)
    ->Teardown(remove_files)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The yardstick: translate and fold with the system's tools.
void BM_IconvFoldPipeline(benchmark::State& state) {
  const std::string from = state.range(0) == kUtf8Lf ? "UTF-8" : "CP852";
  const std::string command =
      "iconv -f " + from + " -t ROMAN8 < " + kTextPath + " | fold -b -w 76 > " + kPrintoutPath;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("the pipeline failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextSize));
}
BENCHMARK(BM_IconvFoldPipeline)
    ->ArgName("utf8")
    ->Arg(kCodePage852CrLf)
    ->Arg(kUtf8Lf)
    ->Setup(make_text)
    ->Teardown(remove_files)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
