#include "lpt2pdf/pdf_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace lpt2pdf {
namespace {

constexpr double kPdfEm = 1000;     // glyph widths and text adjustments are in thousandths
constexpr double kFullScale = 100;  // horizontal scaling in percent
constexpr double kPointsPerInch = 72;
constexpr double kPrecision = 1000;  // numbers are written to three decimals
constexpr char32_t kSpace = U' ';
constexpr double kSmallestMove = 0.5 / kPrecision;

constexpr int kFullTurn = 360;  // degrees

// A turn by a multiple of a quarter, counterclockwise on the page.
struct Turn {
  double cos = 1;
  double sin = 0;
};

Turn turn_of(int degrees) {
  constexpr Turn kQuarters[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  constexpr int kQuarterTurn = 90;
  return kQuarters[((degrees % kFullTurn + kFullTurn) % kFullTurn) / kQuarterTurn];
}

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

// Each number followed by a space, as an operator's operands are.
void append_numbers(std::string& text, std::initializer_list<double> numbers) {
  for (double number : numbers) {
    append_number(text, number);
    text += ' ';
  }
}

// A page's resources of one kind: each object named by its prefix and its number.
void append_resources(std::string& text, std::string_view kind, std::string_view prefix,
                      const std::vector<int>& objects) {
  if (objects.empty()) return;
  text += kind;
  text += "<<";
  for (int object : objects) {
    text += prefix;
    text += std::to_string(object) + " " + std::to_string(object) + " 0 R";
  }
  text += ">>";
}

// The object added to a page's resources once, however often the page uses it.
void add_once(std::vector<int>& objects, int object) {
  if (std::ranges::find(objects, object) == objects.end()) objects.push_back(object);
}

// A glyph's code as a byte of a literal string.
void append_code(std::string& text, uint8_t code) {
  if (code == '(' || code == ')' || code == '\\') text += '\\';
  if (code == '\r') {
    text += "\\r";  // a bare CR in a string reads back as LF
    return;
  }
  text += static_cast<char>(code);
}

}  // namespace

struct PdfDocument::PageResources {
  std::vector<int> fonts;     // object numbers, which name them too
  std::vector<int> images;    // the same
  std::vector<int> patterns;  // the same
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
  append_resources(page_dictionary, "/Font", "/F", resources.fonts);
  append_resources(page_dictionary, "/XObject", "/Im", resources.images);
  append_resources(page_dictionary, "/Pattern", "/P", resources.patterns);
  page_dictionary += ">>/Contents " + std::to_string(content) + " 0 R>>";
  // Copies share the page's drawing.
  for (int copy = 0; copy < std::max(1, page.copies); ++copy) {
    page_objects_.push_back(file_.reserve());
    file_.object(page_objects_.back(), page_dictionary);
  }
}

// Glyphs of one font go in one text array; where the printer's advance differs from the
// face's own (a face scaled to a pitch, a run spaced apart from it, a blank, a character no
// face holds) the array moves the pen by the difference, so that every glyph stands where the
// printer struck it.
void PdfDocument::draw(const TextRun& run, PageResources& resources) {
  set_gray(0);
  const double y = page_height_ - run.baseline;
  // A turned run gets a text object of its own, its baseline the x axis of its text matrix.
  const bool turned = run.rotation % kFullTurn != 0;
  if (turned) end_text();
  if (!in_text_) {
    content_ += "BT\n";
    in_text_ = true;
    line_x_ = line_y_ = 0;
  }
  if (turned) {
    const Turn turn = turn_of(run.rotation);
    append_numbers(content_, {turn.cos, turn.sin, -turn.sin, turn.cos, run.x, y});
    content_ += "Tm\n";
    line_x_ = run.x;
    line_y_ = y;
  }
  const bool fixed_pitch = run.font.pitch > 0;
  double pen = run.x;
  const FontFace* face = nullptr;  // the face of the glyphs shown last
  int segment = -1;                // the font of the open text array
  double unit = 0;                 // points an adjustment of one moves the pen in it
  double pending = 0;              // points the pen is still to move beyond the glyphs' advances
  bool in_string = false;
  auto close_segment = [&] {
    if (segment < 0) return;
    content_ += in_string ? ")]TJ\n" : "]TJ\n";
    segment = -1;
  };
  std::unique_ptr<Latin1>& latin1 = latin1_[PrinterFonts::style_index(run.font)];
  if (latin1 == nullptr) latin1 = std::make_unique<Latin1>();
  const Shown blank;
  for (const char32_t character : run.text) {
    const double advance = !fixed_pitch      ? fonts_.advance(run.font, character)
                           : run.advance > 0 ? run.advance
                                             : run.font.pitch;
    const Shown& found = character == kSpace ? blank
                         : character < 256 && latin1->known[character]
                             ? latin1->shown[character]
                             : look_up(run.font, character);
    if (found.face == nullptr) {
      pen += advance;
      pending += advance;
      continue;
    }
    face = found.face;
    const PdfFont::Code code = found.code;
    if (code.font != segment) {
      close_segment();
      segment = code.font;
      add_once(resources.fonts, segment);
      double scale = kFullScale;
      if (fixed_pitch) {
        const uint32_t digit = face->glyph(U'0');
        const int nominal = face->width(digit != 0 ? digit : found.glyph);
        if (nominal > 0) scale = kFullScale * run.font.pitch * kPdfEm / (nominal * run.font.size);
      }
      if (segment != font_ || run.font.size != size_) {
        content_ += "/F" + std::to_string(segment) + " ";
        append_number(content_, run.font.size);
        content_ += " Tf\n";
        font_ = segment;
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
    // Less than the last decimal written is no move.
    if (std::abs(pending) >= kSmallestMove * unit) {
      const double adjustment = rounded(-pending / unit);
      if (in_string) content_ += ')';
      append_number(content_, adjustment);
      in_string = false;
      pending += adjustment * unit;
    }
    if (!in_string) content_ += '(';
    in_string = true;
    append_code(content_, code.byte);
    pen += advance;
    pending += advance - found.width * unit;
  }
  close_segment();
  if (turned) end_text();
}

void PdfDocument::draw(const Rect& rect, PageResources& resources) {
  if (rect.width <= 0 || rect.height <= 0) return;
  end_text();
  if (rect.tile) {
    const int pattern = tile_pattern(rect);
    if (pattern == 0) return;
    add_once(resources.patterns, pattern);
    content_ += "q/Pattern cs/P" + std::to_string(pattern) + " scn ";
  } else {
    set_gray(1 - std::clamp(rect.black, 0.0, 1.0));
  }
  append_numbers(content_, {rect.x, page_height_ - rect.y - rect.height, rect.width, rect.height});
  content_ += rect.tile ? "re f Q\n" : "re f\n";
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
  const int image = image_mask(raster.width, raster.height, raster.rows);
  resources.images.push_back(image);
  const double width = raster.width * kPointsPerInch / raster.dpi;
  const double height = raster.height * kPointsPerInch / raster.dpi;
  // The image's unit square onto the page: its rows along the turned x axis, from the corner
  // where the first row starts down to the last.
  const Turn turn = turn_of(raster.rotation);
  const double down_x = turn.sin, down_y = -turn.cos;  // the way the rows follow each other
  content_ += "q ";
  append_numbers(content_, {width * turn.cos, width * turn.sin, -height * down_x, -height * down_y,
                            raster.x + height * down_x, page_height_ - raster.y + height * down_y});
  content_ += "cm/Im" + std::to_string(image) + " Do Q\n";
}

// A tile laid across the page from where its first row starts, turned as its rows are: one
// pattern for each tile and placing, its dots one image mask for each tile.
int PdfDocument::tile_pattern(const Rect& rect) {
  const Tile& tile = *rect.tile;
  const size_t row_bytes = (static_cast<size_t>(tile.width) + 7) / 8;
  if (tile.width <= 0 || tile.height <= 0 || tile.dpi <= 0 ||
      tile.rows.size() < row_bytes * static_cast<size_t>(tile.height)) {
    return 0;
  }
  const auto placing =
      std::tuple(&tile, rounded(rect.tile_x), rounded(rect.tile_y), rect.tile_rotation % kFullTurn);
  auto [pattern, added] = patterns_.try_emplace(placing, 0);
  if (!added) return pattern->second;
  auto [image, new_image] = tile_images_.try_emplace(&tile, 0);
  if (new_image) {
    tiles_.push_back(rect.tile);  // kept, so that its address names no other tile
    image->second = image_mask(tile.width, tile.height, tile.rows);
  }
  const std::string width = std::to_string(tile.width), height = std::to_string(tile.height);
  const std::string image_name = std::to_string(image->second);
  const double dot = kPointsPerInch / tile.dpi;
  const Turn turn = turn_of(rect.tile_rotation);
  const double down_x = turn.sin, down_y = -turn.cos;
  std::string dictionary = "/Type/Pattern/PatternType 1/PaintType 1/TilingType 1/BBox[0 0 " +
                           width + " " + height + "]/XStep " + width + "/YStep " + height +
                           "/Resources<</XObject<</Im" + image_name + " " + image_name +
                           " 0 R>>>>/Matrix[";
  append_numbers(dictionary, {dot * turn.cos, dot * turn.sin, -dot * down_x, -dot * down_y,
                              rect.tile_x + tile.height * dot * down_x,
                              page_height_ - rect.tile_y + tile.height * dot * down_y});
  dictionary += "]";
  pattern->second = file_.reserve();
  file_.stream(pattern->second, dictionary,
               "0 g " + width + " 0 0 " + height + " 0 0 cm/Im" + image_name + " Do");
  return pattern->second;
}

// Rows of one bit a dot, each padded to a whole byte; the set bits paint.
int PdfDocument::image_mask(int width, int height, const std::vector<uint8_t>& rows) {
  const size_t row_bytes = (static_cast<size_t>(width) + 7) / 8;
  const int image = file_.reserve();
  file_.stream(image,
               "/Type/XObject/Subtype/Image/Width " + std::to_string(width) + "/Height " +
                   std::to_string(height) + "/ImageMask true/BitsPerComponent 1/Decode[1 0]",
               std::string_view(reinterpret_cast<const char*>(rows.data()),
                                row_bytes * static_cast<size_t>(height)));
  return image;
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

// Looked up once for each of a style's first 256 characters, and each time for the others.
const PdfDocument::Shown& PdfDocument::look_up(const Font& font, char32_t character) {
  Shown& shown =
      character < 256 ? latin1_[PrinterFonts::style_index(font)]->shown[character] : other_;
  const FaceGlyph found = fonts_.glyph(font, character);
  shown = {};
  if (found.face != nullptr) {
    shown = {found.face, found.glyph, pdf_font(found.face).code(found.glyph, character),
             found.face->width(found.glyph)};
  }
  if (character < 256) latin1_[PrinterFonts::style_index(font)]->known[character] = true;
  return shown;
}

PdfFont& PdfDocument::pdf_font(const FontFace* face) {
  auto known = embedded_.find(face);
  if (known != embedded_.end()) return *known->second;
  pdf_fonts_.push_back(std::make_unique<PdfFont>(*face, file_));
  embedded_.emplace(face, pdf_fonts_.back().get());
  return *pdf_fonts_.back();
}

bool PdfDocument::finish() {
  if (pages() == 0) return !failed();
  for (const auto& font : pdf_fonts_) font->write();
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
