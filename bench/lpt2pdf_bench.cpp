// Letter pages of the viewer's listing made into a PDF: lpt2pdf beside the ways a Linux user
// turns text into a PDF today, each after iconv from Roman-8, on a job of 10 pages and one of
// 1,000 (and lpt2pdf alone on 10,000, to show its memory does not grow with the pages). Each
// reports the size of its PDF and the most memory it held; a tool that is not installed is
// skipped (tools/setup bench installs them, and GNU time, which measures the memory). Then lpt2pdf
// whole on PCL jobs: a compressed 132-column report and a raster page at 300 dots an inch.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/lpt2pdf_jobs.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace {

constexpr int kLinesPerPage = 60;
constexpr int kValuesPerLine = 24;
const std::string kInputPath = "/tmp/lpt2pdf_bench_input";
const std::string kPdfPath = "/tmp/lpt2pdf_bench.pdf";
const std::string kPeakPath = "/tmp/lpt2pdf_bench_peak";
const std::string kTexttopdf = "/usr/lib/cups/filter/texttopdf";
const std::string kLpt2pdf = std::string(TEXTSUITE_BIN_DIR) + "/lpt2pdf -p letter";

// The header line and the data lines, as the viewer prints a file of 1,440 bytes a page.
void make_listing(const benchmark::State& state) {
  std::string listing = "File name: big.bin\r\n";
  uint32_t seed = 1;
  for (int64_t line = 1; line < state.range(0) * kLinesPerPage; ++line) {
    listing += ' ';
    for (int value = 0; value < kValuesPerLine; ++value) {
      seed = seed * 1103515245u + 12345u;
      char text[4];
      std::snprintf(text, sizeof text, "%02X,", seed >> 24);
      listing += text;
    }
    listing += "\r\n";
  }
  con::testing::write_file(kInputPath, listing);
}

// A hundred landscape pages of 45 lines of 132 columns in compressed print.
void make_compressed_report(const benchmark::State&) {
  con::testing::write_file(kInputPath, lpt2pdf_bench::compressed_report_job());
}

// A Letter page of raster graphics at 300 dots an inch, 8 by 11 inches of rows that differ.
void make_raster_page(const benchmark::State&) {
  std::string job =
      "\x1b"
      "E\x1b*t300R\x1b*r2400S\x1b*r0A\x1b*b0M";
  uint32_t seed = 1;
  for (int row = 0; row < 3300; ++row) {
    std::string data(300, '\0');
    for (char& byte : data) {
      seed = seed * 1103515245u + 12345u;
      byte = static_cast<char>((seed >> 24) & (row % 64 < 32 ? 0xF0 : 0x0F));
    }
    job += "\x1b*b" + std::to_string(data.size()) + "W" + data;
  }
  job +=
      "\x1b*rC\x1b"
      "E";
  con::testing::write_file(kInputPath, job);
}

void remove_files(const benchmark::State&) {
  std::remove(kInputPath.c_str());
  std::remove(kPdfPath.c_str());
  std::remove(kPeakPath.c_str());
}

bool installed(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null").c_str()) == 0;
}

// The command through sh, timed by GNU time for its peak memory: the benchmark's own would
// count as a child's that it started itself. False when it failed; `peak_kb` grows to the peak.
bool run_command(const std::string& command, long& peak_kb) {
  const std::string timed =
      "/usr/bin/time -f %M -o " + kPeakPath + " sh -c " + con::testing::shell_quoted(command);
  if (std::system(timed.c_str()) != 0) return false;
  peak_kb = std::max(peak_kb, std::atol(con::testing::read_file(kPeakPath).c_str()));
  return true;
}

void run_pipeline(benchmark::State& state, const std::string& command) {
  long peak_kb = 0;
  for (auto _ : state) {
    if (!run_command(command, peak_kb)) state.SkipWithError("the command failed");
  }
  struct stat st {};
  ::stat(kPdfPath.c_str(), &st);
  state.counters["pdf_bytes"] = static_cast<double>(st.st_size);
  state.counters["peak_kb"] = static_cast<double>(peak_kb);
}

// iconv into texttopdf, `environment` set before texttopdf's command.
void run_iconv_texttopdf(benchmark::State& state, const std::string& environment) {
  if (!installed(kTexttopdf)) return state.SkipWithError("texttopdf (cups-filters) missing");
  run_pipeline(state, "iconv -f ROMAN8 -t UTF-8 " + kInputPath + " | " + environment + kTexttopdf +
                          " 1 user listing 1 PageSize=Letter > " + kPdfPath + " 2> /dev/null");
}

// Jobs of 10 and 1,000 pages of the listing.
void listing_of_10_and_1000_pages(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("pages")
      ->Arg(10)
      ->Arg(1000)
      ->Setup(make_listing)
      ->Teardown(remove_files)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

void BM_Lpt2pdf(benchmark::State& state) {
  run_pipeline(state, kLpt2pdf + " -o " + kPdfPath + " " + kInputPath);
}
BENCHMARK(BM_Lpt2pdf)->Apply(listing_of_10_and_1000_pages)->Arg(10000);

// The letters come out wrong and the font is not embedded, but it is the quick way.
void BM_IconvTexttopdf(benchmark::State& state) {
  run_iconv_texttopdf(state, "");
}
BENCHMARK(BM_IconvTexttopdf)->Apply(listing_of_10_and_1000_pages);

// The letters right: texttopdf told the text is UTF-8.
void BM_IconvTexttopdfUtf8(benchmark::State& state) {
  run_iconv_texttopdf(state, "CHARSET=utf-8 ");
}
BENCHMARK(BM_IconvTexttopdfUtf8)->Apply(listing_of_10_and_1000_pages);

// Minutes a run: once is enough.
void BM_IconvPapsPs2pdf(benchmark::State& state) {
  if (!installed("paps") || !installed("ps2pdf")) {
    return state.SkipWithError("paps or ps2pdf (ghostscript) missing");
  }
  run_pipeline(state, "iconv -f ROMAN8 -t UTF-8 " + kInputPath +
                          " | paps --paper letter 2> /dev/null | ps2pdf - " + kPdfPath);
}
BENCHMARK(BM_IconvPapsPs2pdf)
    ->ArgName("pages")
    ->Arg(1000)
    ->Setup(make_listing)
    ->Teardown(remove_files)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_Lpt2pdfCompressedReport(benchmark::State& state) {
  run_pipeline(state, kLpt2pdf + " -o " + kPdfPath + " " + kInputPath);
}
BENCHMARK(BM_Lpt2pdfCompressedReport)
    ->Setup(make_compressed_report)
    ->Teardown(remove_files)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Lpt2pdfRasterPage(benchmark::State& state) {
  run_pipeline(state, kLpt2pdf + " -o " + kPdfPath + " " + kInputPath);
}
BENCHMARK(BM_Lpt2pdfRasterPage)
    ->Setup(make_raster_page)
    ->Teardown(remove_files)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
