// What a job sends before its PCL: the universal exit that starts a job, job language lines,
// or the opening of a printer language this printer does not take.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lpt2pdf/page_format.h"
#include "lpt2pdf/symbol_sets.h"

namespace lpt2pdf {

enum class Language { kPcl, kPclXl, kPostScript };

// What job language lines set for the jobs after them, as the PCL page commands would.
struct JobSettings {
  std::optional<PaperSize> paper;
  std::optional<Orientation> orientation;
  std::optional<int> copies;
  // The PCL defaults the job language sets (LPARM:PCL): the font's symbol set and pitch, and
  // the lines on a page, which set the line spacing.
  std::optional<SymbolSet> symbol_set;
  std::optional<double> pitch;
  std::optional<int> form_lines;
};

// Obeys one job language line (from "@PJL" to its line end); the language it enters, if any.
std::optional<Language> obey_job_line(std::string_view line, JobSettings& settings);

class JobStart {
 public:
  // Takes the next byte at the start of a job: the language once it is known. Settings
  // change as lines are obeyed.
  std::optional<Language> take(uint8_t byte, JobSettings& settings);
  // Once the language is PCL: the bytes taken that are the PCL's own.
  std::span<const uint8_t> pcl_bytes() const { return pending_; }
  void restart();

 private:
  std::vector<uint8_t> pending_;  // what may yet open one of the known lines
  bool in_line_ = false;          // inside a job language line
  std::string line_;
};

}  // namespace lpt2pdf
