// The built lpt2pdf run on printer bytes in the current directory, and its PDF read back through
// poppler's pdftotext: the words, where they stand, and the pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lpt2pdf::testing {

constexpr const char* kProgram = TEXTSUITE_BIN_DIR "/lpt2pdf";

// Where the printer puts column 0 and the distance between columns, in points.
constexpr double kLeftEdge = 18;
constexpr double kPitch = 7.2;
constexpr double kLineSpacing = 12;

struct Word {
  int page = 0;  // from 1
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  std::string text;
  int column() const;  // from 0
};

struct Printout {
  int exit_code = -1;
  std::string errors;  // what it wrote to the standard error
  int pages = 0;
  double page_width = 0, page_height = 0;
  std::vector<Word> words;
  std::vector<std::string> texts() const;
};

// Runs `lpt2pdf ARGUMENTS in.bin > out.pdf`, in.bin holding `bytes`, with the environment
// settings before it, and reads out.pdf back.
Printout print(std::string_view bytes, const std::string& arguments = "-p letter",
               const std::string& environment = "");
// The words and pages of a PDF.
Printout read_pdf(const std::string& path);

}  // namespace lpt2pdf::testing
