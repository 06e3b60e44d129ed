// One printed sheet as the printer laid it out: what is marked on it and where, in points from
// the sheet's top left corner (y grows down the sheet), in the order the marks were made. The
// printer's language ends here; the document writer takes it from here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace lpt2pdf {

// The faces a printer font is drawn with: metric-compatible free faces of the printer's own.
enum class Typeface { kMonospace, kSans, kSerif };

struct Font {
  Typeface face = Typeface::kMonospace;
  bool bold = false;
  bool italic = false;
  double size = 12;  // the em, in points
  // A fixed-pitch font: every character is this wide and advances this far (the face scaled
  // across to it, so that columns line up). Zero: proportional, each character its face's own
  // advance.
  double pitch = 7.2;

  bool operator==(const Font&) const = default;
};

// Characters struck one after another from a baseline point, with the font's advances.
struct TextRun {
  double x = 0;
  double baseline = 0;
  Font font;
  std::u32string text;  // Unicode, translated from the symbol set in use
  // How far each character of a fixed-pitch run advances when the job spaces them apart from
  // the font's pitch; the glyphs keep the font's width. Zero: the pitch.
  double advance = 0;
  int rotation = 0;  // of the baseline, counterclockwise: 0, 90, 180 or 270 degrees
};

// A pattern of dots at a resolution, packed as a Raster's rows: 1 black, 0 leaves the page as
// it is.
struct Tile {
  int dpi = 300;
  int width = 0;  // in dots
  int height = 0;
  std::vector<uint8_t> rows;
};

// A filled rectangle: rules, underlines and the printer's rectangle fills.
struct Rect {
  double x = 0;
  double y = 0;  // top edge
  double width = 0;
  double height = 0;
  double black = 1;  // 1 solid black, 0 white, a shade in between
  // Filled with this pattern instead, repeated across the sheet from where its first row starts
  // (tile_x, tile_y), its rows turned counterclockwise by tile_rotation degrees.
  std::shared_ptr<const Tile> tile = nullptr;
  double tile_x = 0;
  double tile_y = 0;
  int tile_rotation = 0;
};

// A raster image at its resolution, one bit a dot, 1 black, each row packed from its most
// significant bit and padded to a whole byte.
struct Raster {
  double x = 0;  // where its first row starts: the top left corner of the image upright
  double y = 0;
  int dpi = 75;
  int width = 0;  // in dots
  int height = 0;
  std::vector<uint8_t> rows;  // height * ((width + 7) / 8) bytes
  int rotation = 0;           // of its rows, counterclockwise: 0, 90, 180 or 270 degrees
};

using Mark = std::variant<TextRun, Rect, Raster>;

struct Page {
  double width = 0;  // in points, as the sheet is seen: a landscape page is wider than high
  double height = 0;
  int copies = 1;
  std::vector<Mark> marks;
};

class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void print_page(const Page& page) = 0;
};

// How far a character advances in a proportional font; the printer needs it to place what
// follows, and only the writer's fonts know it.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  virtual double advance(const Font& font, char32_t character) const = 0;  // in points
};

}  // namespace lpt2pdf
