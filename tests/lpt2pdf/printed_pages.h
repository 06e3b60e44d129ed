// The printer run on bytes into pages kept in memory, with fonts whose advances are known.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lpt2pdf/page.h"
#include "lpt2pdf/page_format.h"
#include "lpt2pdf/pcl_printer.h"

namespace lpt2pdf::testing {

constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;
constexpr double kLetterOffset = 18;  // of the portrait logical page
constexpr double kFirstBaseline = 36 + 9;

// A proportional character advances by half its font's size, a capital M by all of it.
class FakeMetrics : public FontMetrics {
 public:
  double advance(const Font& font, char32_t character) const override {
    return character == U'M' ? font.size : font.size / 2;
  }
};

struct Printed {
  std::vector<Page> pages;
  std::optional<Language> refused;

  const Page& page(size_t index) const;
  // The text runs of a page, in the order they were struck.
  std::vector<TextRun> runs(size_t index = 0) const;
  std::vector<Rect> rects(size_t index = 0) const;
  std::vector<Raster> rasters(size_t index = 0) const;
  // The text of each run, as UTF-8.
  std::vector<std::string> texts(size_t index = 0) const;
};

Printed print_bytes(std::string_view bytes,
                    const PaperSize& paper = *printer_paper_named("LETTER"));

std::string utf8(const std::u32string& text);

}  // namespace lpt2pdf::testing
