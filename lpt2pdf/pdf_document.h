// The printed sheets as the pages of one PDF: each struck character drawn in its cell as a glyph
// of the printer's font.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "lpt2pdf/output.h"
#include "lpt2pdf/paper.h"
#include "lpt2pdf/printer.h"
#include "lpt2pdf/printer_font.h"

namespace lpt2pdf {

class PdfDocument : public PageSink {
 public:
  PdfDocument(const Paper& paper, Output& output);
  ~PdfDocument() override;
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // The document starts with its first page: no page, no PDF.
  void print_page(const Page& page) override;
  // Writes the rest of the document; false when the output failed, now or before.
  bool finish();
  bool failed() const;
  std::string error() const;

 private:
  void start();
  void draw_run();

  Paper paper_;
  Output& output_;
  PrinterFont font_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::vector<cairo_glyph_t> run_;  // glyphs of one font, not yet drawn
  cairo_scaled_font_t* run_font_ = nullptr;
};

}  // namespace lpt2pdf
