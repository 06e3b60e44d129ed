// A thousand Letter pages of the viewer's listing made into a PDF: lpt2pdf beside the ways a
// Linux user turns text into a PDF today, each after iconv from Roman-8. Each reports the size
// of its PDF; a tool that is not installed is skipped (tools/setup bench installs them).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/virtual_run.h"

namespace {

constexpr int kPages = 1000;
constexpr int kLinesPerPage = 60;
constexpr int kValuesPerLine = 24;
const std::string kListingPath = "/tmp/lpt2pdf_bench_listing";
const std::string kPdfPath = "/tmp/lpt2pdf_bench.pdf";
const std::string kTexttopdf = "/usr/lib/cups/filter/texttopdf";

// The header line and 59,999 data lines, as the viewer prints a file of 1.4 MB.
void make_listing(const benchmark::State&) {
  std::string listing = "File name: big.bin\r\n";
  uint32_t seed = 1;
  for (int line = 1; line < kPages * kLinesPerPage; ++line) {
    listing += ' ';
    for (int value = 0; value < kValuesPerLine; ++value) {
      seed = seed * 1103515245u + 12345u;
      char text[4];
      std::snprintf(text, sizeof text, "%02X,", seed >> 24);
      listing += text;
    }
    listing += "\r\n";
  }
  con::testing::write_file(kListingPath, listing);
}

void remove_files(const benchmark::State&) {
  std::remove(kListingPath.c_str());
  std::remove(kPdfPath.c_str());
}

bool installed(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null").c_str()) == 0;
}

void run_pipeline(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("the command failed");
  }
  struct stat st {};
  ::stat(kPdfPath.c_str(), &st);
  state.counters["pdf_bytes"] = static_cast<double>(st.st_size);
}

void BM_Lpt2pdf(benchmark::State& state) {
  run_pipeline(state, std::string(TEXTSUITE_BIN_DIR) + "/lpt2pdf -p letter -o " + kPdfPath + " " +
                          kListingPath);
}
BENCHMARK(BM_Lpt2pdf)
    ->Setup(make_listing)
    ->Teardown(remove_files)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_IconvTexttopdf(benchmark::State& state) {
  if (!installed(kTexttopdf)) return state.SkipWithError("texttopdf (cups-filters) missing");
  run_pipeline(state, "iconv -f ROMAN8 -t UTF-8 " + kListingPath + " | " + kTexttopdf +
                          " 1 user listing 1 PageSize=Letter > " + kPdfPath + " 2> /dev/null");
}
BENCHMARK(BM_IconvTexttopdf)
    ->Setup(make_listing)
    ->Teardown(remove_files)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Minutes a run: once is enough.
void BM_IconvPapsPs2pdf(benchmark::State& state) {
  if (!installed("paps") || !installed("ps2pdf")) {
    return state.SkipWithError("paps or ps2pdf (ghostscript) missing");
  }
  run_pipeline(state, "iconv -f ROMAN8 -t UTF-8 " + kListingPath +
                          " | paps --paper letter 2> /dev/null | ps2pdf - " + kPdfPath);
}
BENCHMARK(BM_IconvPapsPs2pdf)
    ->Setup(make_listing)
    ->Teardown(remove_files)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
