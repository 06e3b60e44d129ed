// lpt2pdf's printer alone, its pages counted and dropped: the time a job of each kind takes to
// lay out, so that a job twice as long is seen to take twice as long.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/lpt2pdf_jobs.h"
#include "lpt2pdf/page_format.h"
#include "lpt2pdf/pcl_printer.h"

namespace {

using lpt2pdf::Font;
using lpt2pdf::Page;

class CountedPages : public lpt2pdf::PageSink {
 public:
  void print_page(const Page& page) override {
    ++pages;
    marks += page.marks.size();
  }
  int pages = 0;
  size_t marks = 0;
};

class FixedMetrics : public lpt2pdf::FontMetrics {
 public:
  double advance(const Font& font, char32_t) const override { return font.size / 2; }
};

void print_job(benchmark::State& state, const std::string& job) {
  const FixedMetrics metrics;
  CountedPages pages;
  for (auto _ : state) {
    lpt2pdf::PclPrinter printer(*lpt2pdf::printer_paper_named("LETTER"), metrics, pages);
    printer.take(std::span(reinterpret_cast<const uint8_t*>(job.data()), job.size()));
    printer.end_of_input();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * job.size()));
  state.counters["pages"] = pages.pages / static_cast<double>(state.iterations());
}

// Lines ended by CR alone, all struck over each other on one line.
void BM_PrinterCrOnlyLines(benchmark::State& state) {
  std::string job;
  for (int line = 0; line < state.range(0); ++line) job += "Line " + std::to_string(line) + "\r";
  print_job(state, job);
}
BENCHMARK(BM_PrinterCrOnlyLines)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Every character struck over with an underscore.
void BM_PrinterOverstrikes(benchmark::State& state) {
  std::string job;
  for (int line = 0; line < state.range(0); ++line) {
    for (int column = 0; column < 80; ++column) job += "x\b_";
    job += "\r\n";
  }
  print_job(state, job);
}
BENCHMARK(BM_PrinterOverstrikes)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

// A hundred landscape pages of 45 lines of 132 columns in compressed print.
void BM_PrinterCompressedReport(benchmark::State& state) {
  print_job(state, lpt2pdf_bench::compressed_report_job());
}
BENCHMARK(BM_PrinterCompressedReport)->Unit(benchmark::kMillisecond);

// A Letter page of raster graphics at 300 dots an inch, each row in packed bits.
void BM_PrinterRasterPage(benchmark::State& state) {
  std::string job =
      "\x1b"
      "E\x1b*t300R\x1b*r0A\x1b*b2M";
  for (int row = 0; row < 3300; ++row) {
    // Three bytes as they are, then one byte four times over.
    const std::string data = std::string("\x02\x55\xff\x00\xfd", 5) + static_cast<char>(row);
    job += "\x1b*b" + std::to_string(data.size()) + "W" + data;
  }
  job +=
      "\x1b*rC\x1b"
      "E";
  print_job(state, job);
}
BENCHMARK(BM_PrinterRasterPage)->Unit(benchmark::kMillisecond);

}  // namespace
