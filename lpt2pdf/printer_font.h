// The printer's fixed font: a monospace face with Courier's metrics, set to 12 points at exactly
// 10 characters an inch, and a glyph for every character it is asked for.
#pragma once

#include <cairo.h>

#include <array>
#include <optional>
#include <unordered_map>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace lpt2pdf {

struct Glyph {
  cairo_scaled_font_t* font = nullptr;  // nullptr: no font holds the character
  unsigned long index = 0;
};

class PrinterFont {
 public:
  PrinterFont();
  ~PrinterFont();
  PrinterFont(const PrinterFont&) = delete;
  PrinterFont& operator=(const PrinterFont&) = delete;

  // From the printer's face, or else from the face the font setup offers in its place.
  Glyph glyph(char32_t character);

 private:
  struct FaceGlyph {
    cairo_font_face_t* face = nullptr;
    unsigned long index = 0;
  };
  Glyph new_glyph(char32_t character);
  FaceGlyph look_up(char32_t character);
  double pitch_scale();
  cairo_scaled_font_t* scaled(cairo_font_face_t* face);

  PangoFontMap* font_map_ = nullptr;
  PangoContext* context_ = nullptr;
  cairo_font_options_t* options_ = nullptr;
  double width_scale_ = 1;  // brings the face's advance to exactly the printer's pitch
  // Looked up once each: Latin-1 by code, the rest by a map.
  std::array<std::optional<Glyph>, 256> latin1_glyphs_;
  std::unordered_map<char32_t, Glyph> other_glyphs_;
  std::unordered_map<cairo_font_face_t*, cairo_scaled_font_t*> fonts_;
};

}  // namespace lpt2pdf
