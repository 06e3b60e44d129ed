// Ghostscript's printer devices as the producers of real PCL streams: the pages the printer
// makes of them hold the pixels Ghostscript rendered.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "printed_pages.h"
#include "printout.h"
#include "support/fresh_directory.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace lpt2pdf::testing {
namespace {

using GhostscriptStreams = con::testing::InFreshDirectory;

constexpr int kDpi = 300;
constexpr int kSheetWidth = 2550;  // Letter at 300 dots an inch
constexpr int kSheetHeight = 3300;

// A page of shapes: a box, a disc, and a thin rule near each edge.
constexpr const char* kShapes = R"(%!PS
<< /PageSize [612 792] >> setpagedevice
72 600 144 100 rectfill
newpath 300 300 50 0 360 arc fill
40 40 532 2 rectfill
40 750 532 2 rectfill
showpage
)";

std::string run_ghostscript(const std::string& device, const std::string& output) {
  con::testing::CommandResult gs =
      con::testing::run_command("gs -q -dSAFER -dBATCH -dNOPAUSE -r300 -sDEVICE=" + device +
                                " -sOutputFile=" + output + " shapes.ps");
  EXPECT_EQ(gs.exit_code, 0) << gs.err;
  return con::testing::read_file(output);
}

constexpr size_t kRowBytes = (kSheetWidth + 7) / 8;

// One bit a dot, black 1, as Ghostscript's own bitmap of the page: a raw PBM's rows, which
// end it after a header with a comment.
std::vector<uint8_t> rendered_dots() {
  const std::string pbm = run_ghostscript("pbmraw", "shapes.pbm");
  const size_t size = kRowBytes * kSheetHeight;
  EXPECT_TRUE(pbm.starts_with("P4\n"));
  EXPECT_NE(
      pbm.find("\n" + std::to_string(kSheetWidth) + " " + std::to_string(kSheetHeight) + "\n"),
      std::string::npos);
  if (pbm.size() < size) return {};
  return {pbm.end() - static_cast<ptrdiff_t>(size), pbm.end()};
}

// The page's raster marks drawn on a sheet of the same dots.
std::vector<uint8_t> printed_dots(const Page& page) {
  std::vector<uint8_t> sheet(kRowBytes * kSheetHeight, 0);
  for (const Mark& mark : page.marks) {
    const Raster* raster = std::get_if<Raster>(&mark);
    if (raster == nullptr) continue;
    EXPECT_EQ(raster->dpi, kDpi);
    const int left = static_cast<int>(std::lround(raster->x * kDpi / 72));
    const int top = static_cast<int>(std::lround(raster->y * kDpi / 72));
    const size_t raster_row_bytes = (static_cast<size_t>(raster->width) + 7) / 8;
    for (int y = 0; y < raster->height; ++y) {
      for (int x = 0; x < raster->width; ++x) {
        const uint8_t byte = raster->rows[static_cast<size_t>(y) * raster_row_bytes + x / 8];
        if ((byte >> (7 - x % 8) & 1) == 0) continue;
        const int sheet_x = left + x, sheet_y = top + y;
        if (sheet_x >= kSheetWidth || sheet_y >= kSheetHeight) continue;
        sheet[static_cast<size_t>(sheet_y) * kRowBytes + sheet_x / 8] |=
            static_cast<uint8_t>(0x80 >> sheet_x % 8);
      }
    }
  }
  return sheet;
}

// The dots that differ, the rendered page moved down by `rows_down`.
int differing_dots(const std::vector<uint8_t>& rendered, const std::vector<uint8_t>& printed,
                   size_t rows_down) {
  int differing = 0;
  for (size_t y = rows_down; y < kSheetHeight; ++y) {
    for (size_t x = 0; x < kSheetWidth; ++x) {
      const bool a = rendered[(y - rows_down) * kRowBytes + x / 8] >> (7 - x % 8) & 1;
      const bool b = printed[y * kRowBytes + x / 8] >> (7 - x % 8) & 1;
      differing += a != b;
    }
  }
  return differing;
}

TEST_F(GhostscriptStreams, RasterPagesFromEachLaserDeviceHoldTheRenderedDots) {
  con::testing::write_file("shapes.ps", kShapes);
  const std::vector<uint8_t> rendered = rendered_dots();
  ASSERT_EQ(rendered.size(), kRowBytes * kSheetHeight);
  // Packed bits; and packed bits beside delta rows, with row offsets, from a device that
  // moves the page 180 decipoints left and 36 down (15 dots at 300 an inch) for its printer.
  struct Case {
    const char* device;
    size_t rows_down;
  } cases[] = {{"ljet2p", 0}, {"ljet4", 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    Printed printed = print_bytes(run_ghostscript(c.device, std::string("shapes.") + c.device));
    ASSERT_EQ(printed.pages.size(), 1u);
    EXPECT_EQ(printed.page(0).width, 612);
    EXPECT_TRUE(printed.runs().empty());
    EXPECT_EQ(differing_dots(rendered, printed_dots(printed.page(0)), c.rows_down), 0);
  }
}

// The same stream through lpt2pdf, and its PDF rendered at the stream's resolution.
TEST_F(GhostscriptStreams, TheirRasterPdfRendersAsGhostscriptRenderedThePage) {
  con::testing::write_file("shapes.ps", kShapes);
  const std::vector<uint8_t> rendered = rendered_dots();
  run_ghostscript("ljet4", "shapes.pcl");
  const con::testing::CommandResult print = con::testing::run_command(
      std::string(kProgram) + " -p a4 -o shapes.pdf shapes.pcl && pdftoppm -mono -r 300 " +
      "-singlefile shapes.pdf back");
  ASSERT_EQ(print.exit_code, 0) << print.err;
  const std::string pbm = con::testing::read_file("back.pbm");
  ASSERT_GE(pbm.size(), kRowBytes * kSheetHeight);
  const std::vector<uint8_t> back(pbm.end() - static_cast<ptrdiff_t>(kRowBytes * kSheetHeight),
                                  pbm.end());
  // Poppler fills the row an image's bottom edge falls exactly on as well: at most that row
  // for each piece of the image.
  const size_t pieces = print_bytes(con::testing::read_file("shapes.pcl")).rasters().size();
  EXPECT_LE(differing_dots(rendered, back, 15), static_cast<int>(pieces) * kSheetWidth);
}

TEST_F(GhostscriptStreams, PclXlIsRefusedBeforeAnyPage) {
  con::testing::write_file("shapes.ps", kShapes);
  Printed printed = print_bytes(run_ghostscript("pxlmono", "shapes.pxl"));
  EXPECT_EQ(printed.refused, Language::kPclXl);
  EXPECT_TRUE(printed.pages.empty());
}

}  // namespace
}  // namespace lpt2pdf::testing
