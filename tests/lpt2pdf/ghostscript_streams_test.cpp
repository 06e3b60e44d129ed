// Ghostscript's printer devices as the producers of real PCL streams: the pages the printer
// makes of them hold the pixels Ghostscript rendered.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "printed_pages.h"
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

// One bit a dot, black 1, as Ghostscript's own bitmap of the page: a raw PBM's rows.
std::vector<uint8_t> rendered_dots() {
  const std::string pbm = run_ghostscript("pbmraw", "shapes.pbm");
  const std::string head =
      "P4\n" + std::to_string(kSheetWidth) + " " + std::to_string(kSheetHeight) + "\n";
  EXPECT_TRUE(pbm.starts_with(head));
  return {pbm.begin() + static_cast<ptrdiff_t>(head.size()), pbm.end()};
}

// The page's raster marks drawn on a sheet of the same dots.
std::vector<uint8_t> printed_dots(const Page& page) {
  constexpr size_t kRowBytes = kSheetWidth / 8 + 1;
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

int differing_dots(const std::vector<uint8_t>& rendered, const std::vector<uint8_t>& printed) {
  constexpr size_t kRowBytes = kSheetWidth / 8 + 1;
  int differing = 0;
  for (size_t y = 0; y < kSheetHeight; ++y) {
    for (size_t x = 0; x < kSheetWidth; ++x) {
      const bool a = rendered[y * kRowBytes + x / 8] >> (7 - x % 8) & 1;
      const bool b = printed[y * kRowBytes + x / 8] >> (7 - x % 8) & 1;
      differing += a != b;
    }
  }
  return differing;
}

TEST_F(GhostscriptStreams, RasterPagesFromEachLaserDeviceHoldTheRenderedDots) {
  con::testing::write_file("shapes.ps", kShapes);
  const std::vector<uint8_t> rendered = rendered_dots();
  ASSERT_EQ(rendered.size(), (kSheetWidth / 8 + 1) * static_cast<size_t>(kSheetHeight));
  // Unencoded rows, packed bits, and delta rows beside packed bits.
  for (const char* device : {"laserjet", "ljet2p", "ljet3", "ljet4"}) {
    SCOPED_TRACE(device);
    const std::string stream = run_ghostscript(device, std::string("shapes.") + device);
    Printed printed = print_bytes(stream);
    ASSERT_EQ(printed.pages.size(), 1u);
    EXPECT_EQ(printed.page(0).width, 612);
    EXPECT_TRUE(printed.runs().empty());
    EXPECT_EQ(differing_dots(rendered, printed_dots(printed.page(0))), 0);
  }
}

TEST_F(GhostscriptStreams, PclXlIsRefusedBeforeAnyPage) {
  con::testing::write_file("shapes.ps", kShapes);
  Printed printed = print_bytes(run_ghostscript("pxlmono", "shapes.pxl"));
  EXPECT_EQ(printed.refused, Language::kPclXl);
  EXPECT_TRUE(printed.pages.empty());
}

}  // namespace
}  // namespace lpt2pdf::testing
