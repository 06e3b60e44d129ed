// The printed sheets as the pages of one PDF, each written out as it comes: text as runs of
// glyphs of the embedded faces, rectangles as filled paths, raster graphics as image masks. The
// fonts, the page tree and the cross-reference table follow the last page.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "lpt2pdf/output.h"
#include "lpt2pdf/page.h"
#include "lpt2pdf/pdf_file.h"
#include "lpt2pdf/pdf_font.h"
#include "lpt2pdf/printer_font.h"

namespace lpt2pdf {

class PdfDocument : public PageSink {
 public:
  PdfDocument(Output& output, const PrinterFonts& fonts);

  // The document starts with its first page: no page, no PDF.
  void print_page(const Page& page) override;
  int pages() const { return static_cast<int>(page_objects_.size()); }
  // Writes the rest of the document and puts it in its place; false when the output failed,
  // now or before.
  bool finish();
  bool failed() const { return !file_.ok() || !output_.error().empty(); }
  std::string error() const;

 private:
  struct PageResources;
  void draw(const TextRun& run, PageResources& resources);
  void draw(const Rect& rect, PageResources& resources);
  void draw(const Raster& raster, PageResources& resources);
  int tile_pattern(const Rect& rect);  // the pattern object, 0 for a tile not whole
  int image_mask(int width, int height, const std::vector<uint8_t>& rows);  // its object
  void end_text();
  void set_gray(double gray);
  PdfFont& pdf_font(const FontFace* face);
  // What a character of a style shows: the glyph, the font and code that show it, its width.
  struct Shown {
    FontFace* face = nullptr;  // nullptr: nothing, no face holds the character
    uint32_t glyph = 0;
    PdfFont::Code code{};
    int width = 0;
  };
  const Shown& look_up(const Font& font, char32_t character);

  Output& output_;
  const PrinterFonts& fonts_;
  PdfFile file_;
  int catalog_ = 0;
  int page_tree_ = 0;
  std::vector<int> page_objects_;
  std::vector<std::unique_ptr<PdfFont>> pdf_fonts_;  // in order of first use
  std::unordered_map<const FontFace*, PdfFont*> embedded_;
  // The patterns of rectangle fills, by tile and placing, and the images of their tiles.
  std::map<std::tuple<const Tile*, double, double, int>, int> patterns_;
  std::unordered_map<const Tile*, int> tile_images_;
  std::vector<std::shared_ptr<const Tile>> tiles_;
  // The first 256 characters of each style as shown, looked up at their first use: the most
  // of any page.
  struct Latin1 {
    std::array<Shown, 256> shown;
    std::array<bool, 256> known{};
  };
  std::array<std::unique_ptr<Latin1>, PrinterFonts::kStyles> latin1_;
  Shown other_;  // a character past the first 256, as last looked up

  // The page being drawn.
  std::string content_;
  double page_height_ = 0;
  bool in_text_ = false;
  double line_x_ = 0, line_y_ = 0;  // where the text line last started, in PDF coordinates
  int font_ = -1;                   // the font's object, its size and horizontal scale in force
  double size_ = 0;
  double scale_ = 100;
  double gray_ = 0;
};

}  // namespace lpt2pdf
