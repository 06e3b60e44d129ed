#include "lpt2pdf/pdf_document.h"

#include <cairo-pdf.h>

namespace lpt2pdf {
namespace {

cairo_status_t write_to_output(void* output, const unsigned char* data, unsigned int length) {
  return static_cast<Output*>(output)->write(data, length) ? CAIRO_STATUS_SUCCESS
                                                           : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

PdfDocument::PdfDocument(const Paper& paper, Output& output) : paper_(paper), output_(output) {}

PdfDocument::~PdfDocument() {
  if (cr_ != nullptr) cairo_destroy(cr_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

void PdfDocument::start() {
  surface_ =
      cairo_pdf_surface_create_for_stream(write_to_output, &output_, paper_.width, paper_.height);
  cr_ = cairo_create(surface_);
}

// Every struck character is one glyph in its cell; the glyphs of a page go to the surface in
// as few calls as the fonts allow. The PDF maps each glyph back to its character, and so
// reads back as text, word gaps and all.
void PdfDocument::print_page(const Page& page) {
  if (surface_ == nullptr) start();
  if (failed()) return;
  for (size_t line = 0; line < page.lines.size(); ++line) {
    const double baseline = Paper::baseline(static_cast<int>(line));
    for (const std::u32string& layer : page.lines[line].layers) {
      for (size_t column = 0; column < layer.size(); ++column) {
        if (layer[column] == kBlank) continue;
        const Glyph glyph = font_.glyph(layer[column]);
        if (glyph.font == nullptr) continue;
        if (glyph.font != run_font_) draw_run();
        run_font_ = glyph.font;
        run_.push_back({glyph.index, Paper::left(static_cast<int>(column)), baseline});
      }
    }
  }
  draw_run();
  cairo_show_page(cr_);
}

void PdfDocument::draw_run() {
  if (run_.empty()) return;
  cairo_set_scaled_font(cr_, run_font_);
  cairo_show_glyphs(cr_, run_.data(), static_cast<int>(run_.size()));
  run_.clear();
}

bool PdfDocument::finish() {
  if (surface_ != nullptr) cairo_surface_finish(surface_);
  return !failed();
}

bool PdfDocument::failed() const {
  if (!output_.error().empty()) return true;
  return surface_ != nullptr && cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS;
}

std::string PdfDocument::error() const {
  if (!output_.error().empty()) return output_.error();
  return std::string("cannot draw the PDF: ") +
         cairo_status_to_string(cairo_surface_status(surface_));
}

}  // namespace lpt2pdf
