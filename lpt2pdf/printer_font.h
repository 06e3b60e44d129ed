// The printer's fonts: each typeface, weight and slant found through fontconfig among the
// installed faces (Liberation Mono, Sans and Serif first, metric-compatible with the printer's
// own faces), read with HarfBuzz, and for each character its glyph and its advance. A
// character the face lacks comes from the face fontconfig offers in its place.
#pragma once

#include <hb.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lpt2pdf/page.h"

namespace lpt2pdf {

// One installed face.
class FontFace {
 public:
  // nullptr when the file is no TrueType-outline face HarfBuzz can read.
  static std::unique_ptr<FontFace> load(const std::string& file, int index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // 0 when the face has no glyph for the character.
  uint32_t glyph(char32_t character) const;
  // The advance in thousandths of the em, rounded as the PDF states it, so that placing by
  // these widths lands where the PDF's reader places.
  int width(uint32_t glyph) const;

  hb_face_t* face() const { return face_; }
  const std::string& file() const { return file_; }
  int index() const { return index_; }
  unsigned glyph_count() const { return static_cast<unsigned>(widths_.size()); }

 private:
  FontFace(std::string file, int index, hb_face_t* face);

  std::string file_;
  int index_ = 0;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  int units_per_em_ = 1000;
  mutable std::vector<int> widths_;  // by glyph, -1 until asked
};

struct FaceGlyph {
  FontFace* face = nullptr;  // nullptr: no installed face holds the character
  uint32_t glyph = 0;
};

class PrinterFonts : public FontMetrics {
 public:
  // Each typeface in its weights and slants.
  static constexpr size_t kStyles = 12;
  static size_t style_index(const Font& font) {
    return static_cast<size_t>(font.face) * 4 + (font.bold ? 2 : 0) + (font.italic ? 1 : 0);
  }

  PrinterFonts();
  ~PrinterFonts() override;
  PrinterFonts(const PrinterFonts&) = delete;
  PrinterFonts& operator=(const PrinterFonts&) = delete;

  // The printer's own fixed font must be there, or nothing prints; what is wrong otherwise.
  const std::string& error() const { return error_; }

  // Faces are found and read when first asked for, and kept.
  FaceGlyph glyph(const Font& font, char32_t character) const;
  // The face a font is drawn with when it has the character.
  FontFace& face(const Font& font) const;
  double advance(const Font& font, char32_t character) const override;

 private:
  struct Style {
    FontFace* face = nullptr;
    std::array<FaceGlyph, 256> latin1;  // face nullptr until looked up, for the first 256
    std::array<bool, 256> latin1_known{};
    std::unordered_map<char32_t, FaceGlyph> others;
  };
  Style& style(const Font& font) const;
  FaceGlyph look_up(Style& style, const Font& font, char32_t character) const;
  FontFace* matched(const Font& font, char32_t character) const;
  FontFace* loaded(const std::string& file, int index) const;

  mutable std::array<Style, kStyles> styles_;
  mutable std::vector<std::unique_ptr<FontFace>> faces_;
  std::string error_;
};

}  // namespace lpt2pdf
