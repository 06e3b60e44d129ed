// A face as the PDF embeds it: the glyphs the pages drew, subset by HarfBuzz, with their widths
// and the characters they read back as, so that the text can be searched and copied. The page
// text names each glyph by one byte: the face's first 256 glyphs drawn are one font of the
// PDF, the next 256 another, all sharing the one embedded face.
#pragma once

#include <cstdint>
#include <vector>

#include "lpt2pdf/pdf_file.h"
#include "lpt2pdf/printer_font.h"

namespace lpt2pdf {

class PdfFont {
 public:
  PdfFont(const FontFace& face, PdfFile& file);

  struct Code {
    int font;      // the object number of the PDF font that shows it
    uint8_t byte;  // its code in that font
  };
  // The code of a glyph, given at its first use, when it is also noted as reading back as
  // the character.
  Code code(uint32_t glyph, char32_t character) {
    const int32_t known = codes_[glyph];
    if (known >= 0) return {fonts_[static_cast<size_t>(known) >> 8], static_cast<uint8_t>(known)};
    return new_code(glyph, character);
  }
  const FontFace& face() const { return face_; }
  // The fonts, their encodings, the subset face and its widths: after the last page.
  void write() const;

 private:
  struct Drawn {
    uint32_t glyph;
    char32_t character;
  };
  Code new_code(uint32_t glyph, char32_t character);

  const FontFace& face_;
  PdfFile& file_;
  int descendant_ = 0;          // the object of the embedded face, shared by the fonts
  std::vector<int32_t> codes_;  // by glyph: font index * 256 + code, -1 until drawn
  std::vector<int> fonts_;      // object numbers, one for each 256 glyphs
  std::vector<Drawn> drawn_;    // in the order of their codes
};

}  // namespace lpt2pdf
