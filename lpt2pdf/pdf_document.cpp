#include "lpt2pdf/pdf_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lpt2pdf/pdf_font.h"

namespace lpt2pdf {
namespace {

constexpr double kPdfEm = 1000;     // glyph widths and text adjustments are in thousandths
constexpr double kFullScale = 100;  // horizontal scaling in percent
constexpr double kPointsPerInch = 72;
constexpr double kPrecision = 1000;  // numbers are written to three decimals
constexpr char32_t kSpace = U' ';

double rounded(double value) {
  return std::round(value * kPrecision) / kPrecision;
}

// Three decimals at most, no trailing zeros: short, and the same for the same value.
void append_number(std::string& text, double value) {
  char digits[32];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, rounded(value) + 0.0,
                                    std::chars_format::fixed, 3);
  char* last = end;
  while (last[-1] == '0') --last;
  if (last[-1] == '.') --last;
  if (last - digits == 2 && digits[0] == '-' && digits[1] == '0') {
    text += '0';
    return;
  }
  text.append(digits, last);
}

// A glyph's number as two bytes of a literal string.
void append_glyph(std::string& text, uint32_t glyph) {
  for (const char byte : {static_cast<char>(glyph >> 8), static_cast<char>(glyph & 0xFF)}) {
    if (byte == '(' || byte == ')' || byte == '\\') text += '\\';
    if (byte == '\r') {
      text += "\\r";  // a bare CR in a string reads back as LF
      continue;
    }
    text += byte;
  }
}

}  // namespace

struct PdfDocument::PageResources {
  std::vector<int> fonts;   // resource numbers
  std::vector<int> images;  // object numbers
};

PdfDocument::PdfDocument(Output& output, const PrinterFonts& fonts)
    : output_(output), fonts_(fonts), file_(output) {
  catalog_ = file_.reserve();
  page_tree_ = file_.reserve();
}

void PdfDocument::print_page(const Page& page) {
  if (failed()) return;
  PageResources resources;
  content_.clear();
  page_height_ = page.height;
  in_text_ = false;
  font_ = -1;
  scale_ = kFullScale;
  gray_ = 0;
  for (const Mark& mark : page.marks) {
    std::visit([&](const auto& drawn) { draw(drawn, resources); }, mark);
  }
  end_text();
  const int content = file_.reserve();
  file_.stream(content, "", content_);

  std::string page_dictionary =
      "<</Type/Page/Parent " + std::to_string(page_tree_) + " 0 R/MediaBox[0 0 ";
  append_number(page_dictionary, page.width);
  page_dictionary += ' ';
  append_number(page_dictionary, page.height);
  page_dictionary += "]/Resources<<";
  if (!resources.fonts.empty()) {
    page_dictionary += "/Font<<";
    for (int font : resources.fonts) {
      page_dictionary += "/F" + std::to_string(font) + " " +
                         std::to_string(fonts_used_[static_cast<size_t>(font)].number) + " 0 R";
    }
    page_dictionary += ">>";
  }
  if (!resources.images.empty()) {
    page_dictionary += "/XObject<<";
    for (int image : resources.images) {
      page_dictionary += "/Im" + std::to_string(image) + " " + std::to_string(image) + " 0 R";
    }
    page_dictionary += ">>";
  }
  page_dictionary += ">>/Contents " + std::to_string(content) + " 0 R>>";
  // Copies share the page's drawing.
  for (int copy = 0; copy < std::max(1, page.copies); ++copy) {
    page_objects_.push_back(file_.reserve());
    file_.object(page_objects_.back(), page_dictionary);
  }
}

// Glyphs of one face go in one text array; where the printer's advance differs from the
// face's own (a face scaled to a pitch, a blank, a character no face holds) the array moves
// the pen by the difference, so that every glyph stands where the printer struck it.
void PdfDocument::draw(const TextRun& run, PageResources& resources) {
  set_gray(0);
  if (!in_text_) {
    content_ += "BT\n";
    in_text_ = true;
    line_x_ = line_y_ = 0;
  }
  const double y = page_height_ - run.baseline;
  double pen = run.x;
  FontFace* segment = nullptr;  // the face of the open text array
  double unit = 0;              // points an adjustment of one moves the pen in it
  double pending = 0;           // points the pen is still to move beyond the glyphs' advances
  bool in_string = false;
  auto close_segment = [&] {
    if (segment == nullptr) return;
    content_ += in_string ? ")]TJ\n" : "]TJ\n";
    segment = nullptr;
  };
  for (const char32_t character : run.text) {
    const double advance = fonts_.advance(run.font, character);
    const FaceGlyph found = character == kSpace ? FaceGlyph{} : fonts_.glyph(run.font, character);
    if (found.face == nullptr) {
      pen += advance;
      pending += advance;
      continue;
    }
    if (found.face != segment) {
      close_segment();
      segment = found.face;
      const int font = font_resource(segment);
      if (std::find(resources.fonts.begin(), resources.fonts.end(), font) ==
          resources.fonts.end()) {
        resources.fonts.push_back(font);
      }
      double scale = kFullScale;
      if (run.font.pitch > 0) {
        const uint32_t digit = segment->glyph(U'0');
        const int nominal = segment->width(digit != 0 ? digit : found.glyph);
        if (nominal > 0) scale = kFullScale * run.font.pitch * kPdfEm / (nominal * run.font.size);
      }
      if (font != font_ || run.font.size != size_) {
        content_ += "/F" + std::to_string(font) + " ";
        append_number(content_, run.font.size);
        content_ += " Tf\n";
        font_ = font;
        size_ = run.font.size;
      }
      if (rounded(scale) != rounded(scale_)) {
        append_number(content_, scale);
        content_ += " Tz\n";
        scale_ = scale;
      }
      unit = run.font.size * rounded(scale_) / kFullScale / kPdfEm;
      const double dx = rounded(pen - line_x_), dy = rounded(y - line_y_);
      append_number(content_, dx);
      content_ += ' ';
      append_number(content_, dy);
      content_ += " Td[";
      line_x_ += dx;
      line_y_ += dy;
      pending = pen - line_x_;
      in_string = false;
    }
    const double adjustment = rounded(-pending / unit);
    if (adjustment != 0) {
      if (in_string) content_ += ')';
      append_number(content_, adjustment);
      in_string = false;
      pending += adjustment * unit;
    }
    if (!in_string) content_ += '(';
    in_string = true;
    append_glyph(content_, found.glyph);
    found.face->use(found.glyph, character);
    pen += advance;
    pending += advance - found.face->width(found.glyph) * unit;
  }
  close_segment();
}

void PdfDocument::draw(const Rect& rect, PageResources&) {
  if (rect.width <= 0 || rect.height <= 0) return;
  end_text();
  set_gray(1 - std::clamp(rect.black, 0.0, 1.0));
  for (double number : {rect.x, page_height_ - rect.y - rect.height, rect.width, rect.height}) {
    append_number(content_, number);
    content_ += ' ';
  }
  content_ += "re f\n";
}

// One bit a dot, painted black where it is set and leaving the page as it is elsewhere.
void PdfDocument::draw(const Raster& raster, PageResources& resources) {
  const size_t row_bytes = (static_cast<size_t>(raster.width) + 7) / 8;
  if (raster.width <= 0 || raster.height <= 0 || raster.dpi <= 0 ||
      raster.rows.size() < row_bytes * static_cast<size_t>(raster.height)) {
    return;
  }
  end_text();
  set_gray(0);
  const int image = file_.reserve();
  file_.stream(image,
               "/Type/XObject/Subtype/Image/Width " + std::to_string(raster.width) + "/Height " +
                   std::to_string(raster.height) + "/ImageMask true/BitsPerComponent 1/Decode[1 0]",
               std::string_view(reinterpret_cast<const char*>(raster.rows.data()),
                                row_bytes * static_cast<size_t>(raster.height)));
  resources.images.push_back(image);
  const double width = raster.width * kPointsPerInch / raster.dpi;
  const double height = raster.height * kPointsPerInch / raster.dpi;
  content_ += "q ";
  for (double number : {width, 0.0, 0.0, height, raster.x, page_height_ - raster.y - height}) {
    append_number(content_, number);
    content_ += ' ';
  }
  content_ += "cm/Im" + std::to_string(image) + " Do Q\n";
}

void PdfDocument::end_text() {
  if (!in_text_) return;
  content_ += "ET\n";
  in_text_ = false;
}

void PdfDocument::set_gray(double gray) {
  if (gray == gray_) return;
  append_number(content_, gray);
  content_ += " g\n";
  gray_ = gray;
}

int PdfDocument::font_resource(FontFace* face) {
  auto known = font_numbers_.find(face);
  if (known != font_numbers_.end()) return known->second;
  fonts_used_.push_back({face, file_.reserve()});
  const int font = static_cast<int>(fonts_used_.size() - 1);
  font_numbers_.emplace(face, font);
  return font;
}

bool PdfDocument::finish() {
  if (pages() == 0) return !failed();
  for (const FontObject& font : fonts_used_) write_font(file_, font.number, *font.face);
  std::string kids;
  for (int page : page_objects_) kids += std::to_string(page) + " 0 R ";
  file_.object(page_tree_,
               "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages()) + ">>");
  file_.object(catalog_, "<</Type/Catalog/Pages " + std::to_string(page_tree_) + " 0 R>>");
  file_.finish(catalog_);
  return file_.ok() && output_.commit();
}

std::string PdfDocument::error() const {
  if (!output_.error().empty()) return output_.error();
  return "cannot compress the PDF";
}

}  // namespace lpt2pdf
