// PCL jobs that lpt2pdf's benchmarks print both whole and through its printer alone.
#pragma once

#include <cstdio>
#include <string>

namespace lpt2pdf_bench {

// A hundred landscape pages of 45 lines of 132 columns in compressed print.
inline std::string compressed_report_job() {
  std::string job =
      "\x1b"
      "E\x1b&l1O\x1b&k2S";
  for (int line = 0; line < 45 * 100; ++line) {
    char number[16];
    std::snprintf(number, sizeof number, "%08d ", line);
    for (int word = 0; word < 132 / 9; ++word) job += number;
    job += "\r\n";
  }
  return job;
}

}  // namespace lpt2pdf_bench
