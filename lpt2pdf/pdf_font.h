// A face as the PDF embeds it: the glyphs the pages drew, subset by HarfBuzz, with their widths
// and the characters they read back as, so that the text can be searched and copied.
#pragma once

#include "lpt2pdf/pdf_file.h"
#include "lpt2pdf/printer_font.h"

namespace lpt2pdf {

// Writes the font as object `number`, with the objects it needs. The page text refers to each
// glyph by its number in the face, two bytes a glyph.
void write_font(PdfFile& file, int number, const FontFace& face);

}  // namespace lpt2pdf
