/*
 * Looks papers up in a fixed table and works out where the logical page lies on the sheet. The
 * lookups yield a PaperSize with side offsets for both orientations; page_format picks the sheet,
 * offset and page for one of them, and page_frame does so for a turned page. PageFrame's two
 * methods then convert positions between that page and the sheet as seen, each undoing the other.
 * All lengths are in points.
 */
#include "lpt2pdf/page_format.h"

#include <cmath>

namespace lpt2pdf {
namespace {

constexpr double kPointsPerInch = 72;
constexpr double kPointsPerMillimetre = kPointsPerInch / 25.4;
// The printer's offsets are whole dots at 300 an inch: 75 and 60 on paper measured in inches,
// 71 and 59 on metric paper.
constexpr double kPointsPerDot = kPointsPerInch / 300;
// At 0.24 points a dot, the inch offsets are 18 and 14.4 points, the metric ones 17.04 and 14.16.
constexpr double kInchPortraitOffset = 75 * kPointsPerDot;
constexpr double kInchLandscapeOffset = 60 * kPointsPerDot;
constexpr double kMetricPortraitOffset = 71 * kPointsPerDot;
constexpr double kMetricLandscapeOffset = 59 * kPointsPerDot;
// Sizes that differ by less than this are one size.
constexpr double kSameSize = 1;

struct KnownPaper {
  int code;
  std::string_view name;
  PaperSize size;
};

constexpr PaperSize inches(double width, double height) {
  return {width * kPointsPerInch, height * kPointsPerInch, kInchPortraitOffset,
          kInchLandscapeOffset};
}

constexpr PaperSize millimetres(double width, double height) {
  return {width * kPointsPerMillimetre, height * kPointsPerMillimetre, kMetricPortraitOffset,
          kMetricLandscapeOffset};
}

constexpr KnownPaper kPapers[] = {
    {1, "EXECUTIVE", inches(7.25, 10.5)}, {2, "LETTER", inches(8.5, 11)},
    {3, "LEGAL", inches(8.5, 14)},        {6, "LEDGER", inches(11, 17)},
    {25, "A5", millimetres(148, 210)},    {26, "A4", millimetres(210, 297)},
    {27, "A3", millimetres(297, 420)},    {45, "JISB5", millimetres(182, 257)},
    {80, "MONARCH", inches(3.875, 7.5)},  {81, "COM10", inches(4.125, 9.5)},
    {90, "DL", millimetres(110, 220)},    {91, "C5", millimetres(162, 229)},
    {100, "B5", millimetres(176, 250)},
};

bool same(double a, double b) {
  return std::abs(a - b) < kSameSize;
}

}  // namespace

PageFormat page_format(const PaperSize& paper, Orientation orientation) {
  const bool landscape =
      orientation == Orientation::kLandscape || orientation == Orientation::kReverseLandscape;
  PageFormat format;
  format.sheet_width = landscape ? paper.height : paper.width;
  format.sheet_height = landscape ? paper.width : paper.height;
  format.offset = landscape ? paper.landscape_offset : paper.portrait_offset;
  // The strip comes off both sides but not off the length: Letter in portrait is 612 - 2 * 18 =
  // 576 wide and 792 long.
  format.width = format.sheet_width - 2 * format.offset;
  format.length = format.sheet_height;
  return format;
}

// The format is the turned sheet's, so for odd turns its width is the seen height. Letter portrait
// turned once has width 792 and offset 14.4: (0, 0) lands at (0, 777.6), near the bottom left
// corner.
Point PageFrame::on_sheet(double x, double y) const {
  const double across = format.offset + x;
  switch (turns) {
    case 1: return {y, format.sheet_width - across};
    case 2: return {format.sheet_width - across, format.sheet_height - y};
    case 3: return {format.sheet_height - y, across};
    default: return {across, y};
  }
}

Point PageFrame::from_sheet(Point sheet) const {
  Point turned;
  switch (turns) {
    case 1: turned = {format.sheet_width - sheet.y, sheet.x}; break;
    case 2: turned = {format.sheet_width - sheet.x, format.sheet_height - sheet.y}; break;
    case 3: turned = {sheet.y, format.sheet_height - sheet.x}; break;
    default: turned = sheet; break;
  }
  // The offset comes off last, since it lies along the turned page's x axis.
  return {turned.x - format.offset, turned.y};
}

// Only the orientation wraps round (landscape with 3 turns: (1 + 3) % 4, portrait); turns is
// stored as given and must be 0 to 3.
PageFrame page_frame(const PaperSize& paper, Orientation orientation, int turns) {
  constexpr int kOrientations = 4;
  const auto turned =
      static_cast<Orientation>((static_cast<int>(orientation) + turns) % kOrientations);
  return {turns, page_format(paper, turned)};
}

std::optional<PaperSize> paper_coded(int code) {
  for (const KnownPaper& paper : kPapers) {
    if (paper.code == code) return paper.size;
  }
  return std::nullopt;
}

std::optional<PaperSize> printer_paper_named(std::string_view name) {
  for (const KnownPaper& paper : kPapers) {
    if (paper.name == name) return paper.size;
  }
  return std::nullopt;
}

// The first match wins, so table order matters: 612 points in landscape fits both Letter and
// Legal, and gives Letter.
std::optional<PaperSize> paper_of_length(double length, Orientation orientation) {
  for (const KnownPaper& paper : kPapers) {
    if (same(page_format(paper.size, orientation).length, length)) return paper.size;
  }
  return std::nullopt;
}

// Both sides must match as portrait: 595 by 842 becomes A4 with metric offsets, while 842 by 595
// keeps its size and gets the inch offsets.
PaperSize paper_of_size(double width, double height) {
  for (const KnownPaper& paper : kPapers) {
    if (same(paper.size.width, width) && same(paper.size.height, height)) return paper.size;
  }
  return {width, height, kInchPortraitOffset, kInchLandscapeOffset};
}

}  // namespace lpt2pdf
