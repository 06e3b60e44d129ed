// The sizes of paper the printer takes, and where on the sheet it lays out a page of each: the
// logical page, which leaves a strip at each side that the printer cannot mark.
#pragma once

#include <optional>
#include <string_view>

namespace lpt2pdf {

enum class Orientation { kPortrait, kLandscape, kReversePortrait, kReverseLandscape };

struct PaperSize {
  double width = 0;  // in points, portrait
  double height = 0;
  // How far the logical page stands in from the sheet's left edge, as the sheet is seen.
  double portrait_offset = 0;
  double landscape_offset = 0;
};

// As the printer lays out a page: the sheet as seen, and the logical page on it. Positions on
// the logical page start at its left edge and the sheet's top edge.
struct PageFormat {
  double sheet_width = 0;
  double sheet_height = 0;
  double offset = 0;  // of the logical page's left edge on the sheet
  double width = 0;   // of the logical page
  double length = 0;
};

PageFormat page_format(const PaperSize& paper, Orientation orientation);

struct Point {
  double x = 0;
  double y = 0;
};

// The logical page as a print direction sees it: turned a quarter counterclockwise, the page of
// the other orientation lies across the sheet. Its positions start at its own left edge and the
// top edge of the sheet as it sees the sheet.
struct PageFrame {
  int turns = 0;      // quarter turns counterclockwise, 0 to 3
  PageFormat format;  // of the sheet and the logical page as turned
  // The sheet as seen, without the turn.
  double seen_width() const { return turns % 2 == 0 ? format.sheet_width : format.sheet_height; }
  double seen_height() const { return turns % 2 == 0 ? format.sheet_height : format.sheet_width; }
  // Where a position on the turned page lies on the sheet as seen, and back.
  Point on_sheet(double x, double y) const;
  Point from_sheet(Point sheet) const;
};

PageFrame page_frame(const PaperSize& paper, Orientation orientation, int turns);

// The paper a page size command's code selects: 2 Letter, 26 A4, ...
std::optional<PaperSize> paper_coded(int code);
// The paper a job language names: LETTER, A4, COM10, ...
std::optional<PaperSize> printer_paper_named(std::string_view name);
// The paper whose length, in this orientation, is `length` points.
std::optional<PaperSize> paper_of_length(double length, Orientation orientation);
// A sheet of this size: the printer's own paper of that size, or one laid out as the printer
// lays out paper of sizes in inches.
PaperSize paper_of_size(double width, double height);

}  // namespace lpt2pdf
