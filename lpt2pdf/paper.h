// The paper the pages are printed on, and where the printer puts the text on it.
#pragma once

#include <optional>
#include <string>

namespace lpt2pdf {

constexpr double kPointsPerInch = 72;
constexpr double kPitch = kPointsPerInch / 10;       // 10 characters an inch
constexpr double kLineSpacing = kPointsPerInch / 6;  // 6 lines an inch
constexpr double kFontSize = 12;
// The text area begins this far from the paper's left edge, and this far below its top edge.
constexpr double kLeftEdge = kPointsPerInch / 4;
constexpr double kTopMargin = kPointsPerInch / 2;

struct Paper {
  double width = 0;  // in points
  double height = 0;

  // What fits between the half-inch margins at the top and bottom: 60 on Letter, 64 on A4.
  int text_lines() const;
  // Where the baseline of a line (0 at the top) and the left edge of a column (0 at the left
  // margin) lie, from the paper's top left corner.
  static double baseline(int line);
  static double left(int column);
};

// A paper size the system knows by this name: a4, letter, legal, ...
std::optional<Paper> paper_named(const std::string& name);
// The system's paper: PAPERSIZE, else the paper size setting file, else the library's default.
std::string system_paper_name();

}  // namespace lpt2pdf
