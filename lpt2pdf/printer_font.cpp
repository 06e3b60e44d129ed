/*
 * Resolves a font and a character to a glyph and its advance. A request goes to its style's cache,
 * whose face fontconfig picks at first use; a character that face lacks is matched again with the
 * character in the pattern. Faces read are owned once by a list, and styles and results hold plain
 * pointers into it, good as long as the PrinterFonts object lives. Const methods fill these caches
 * without a lock, so calls on one object must not overlap between threads.
 */
#include "lpt2pdf/printer_font.h"

#include <fontconfig/fontconfig.h>

#include <cmath>

namespace lpt2pdf {
namespace {

constexpr int kPdfEm = 1000;  // glyph widths in a PDF are in thousandths of the em

const char* families(Typeface face) {
  switch (face) {
    case Typeface::kMonospace: return "Liberation Mono,monospace";
    case Typeface::kSans: return "Liberation Sans,sans-serif";
    case Typeface::kSerif: return "Liberation Serif,serif";
  }
  return "monospace";
}

// The face fontconfig chooses for the font; with a character, one that holds it.
std::pair<std::string, int> fontconfig_match(const Font& font, char32_t character) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(families(font.face)));
  FcPatternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (character != 0) {
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcCharSetDestroy(characters);
  }
  // Both substitutions must come before the match: they add the configured aliases and fill in
  // what the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::pair<std::string, int> found;
  FcChar8* file = nullptr;
  // The string belongs to the match, so it is copied before the match is destroyed. On failure the
  // name stays empty, which loaded() turns into nullptr.
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    found.first = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &found.second);
  }
  if (match != nullptr) FcPatternDestroy(match);
  return found;
}

}  // namespace

std::unique_ptr<FontFace> FontFace::load(const std::string& file, int index) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (blob == nullptr) return nullptr;
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
  // The face keeps its own reference to the blob, so this gives up only ours.
  hb_blob_destroy(blob);
  // An empty glyf table means a face with other outlines, such as CFF, or data that could not be
  // read; both are turned down.
  hb_blob_t* outlines = hb_face_reference_table(face, HB_TAG('g', 'l', 'y', 'f'));
  const bool usable = hb_blob_get_length(outlines) > 0 && hb_face_get_glyph_count(face) > 0 &&
                      hb_face_get_upem(face) > 0;
  hb_blob_destroy(outlines);
  if (!usable) {
    hb_face_destroy(face);
    return nullptr;
  }
  return std::unique_ptr<FontFace>(new FontFace(file, index, face));
}

FontFace::FontFace(std::string file, int index, hb_face_t* face)
    : file_(std::move(file)),
      index_(index),
      face_(face),
      font_(hb_font_create(face)),
      units_per_em_(static_cast<int>(hb_face_get_upem(face))),
      widths_(hb_face_get_glyph_count(face), -1) {}

FontFace::~FontFace() {
  hb_font_destroy(font_);
  hb_face_destroy(face_);
}

uint32_t FontFace::glyph(char32_t character) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(font_, character, &glyph) ? glyph : 0;
}

int FontFace::width(uint32_t glyph) const {
  int& width = widths_[glyph];
  if (width < 0) {
    const double advance = hb_font_get_glyph_h_advance(font_, glyph);
    // The font's scale is left at the face's units per em, so the advance is in those units: 1229
    // of 2048 gives 600.1, kept as 600.
    width = static_cast<int>(std::lround(advance * kPdfEm / units_per_em_));
  }
  return width;
}

PrinterFonts::PrinterFonts() {
  const Font printer_font;
  if (style(printer_font).face == nullptr || glyph(printer_font, U'0').face == nullptr) {
    error_ = "no usable font: fontconfig offers no TrueType face for \"" +
             std::string(families(printer_font.face)) + "\" (install fonts-liberation2)";
  }
}

PrinterFonts::~PrinterFonts() = default;

// A style whose face cannot be read is drawn with the printer's own fixed face.
PrinterFonts::Style& PrinterFonts::style(const Font& font) const {
  Style& style = styles_[style_index(font)];
  if (style.face == nullptr) {
    auto [file, index] = fontconfig_match(font, 0);
    style.face = loaded(file, index);
    // Style 0 has nothing to fall back on. If its face is missing too, the pointer stays null and
    // the next call searches again.
    if (style.face == nullptr && style_index(font) != 0) style.face = styles_[0].face;
  }
  return style;
}

FaceGlyph PrinterFonts::glyph(const Font& font, char32_t character) const {
  Style& found = style(font);
  if (character < found.latin1.size()) {
    // A flag apart from the result lets a miss, whose face is null, be remembered too, so
    // fontconfig is asked once for each character.
    if (!found.latin1_known[character]) {
      found.latin1[character] = look_up(found, font, character);
      found.latin1_known[character] = true;
    }
    return found.latin1[character];
  }
  auto known = found.others.find(character);
  if (known == found.others.end()) {
    known = found.others.emplace(character, look_up(found, font, character)).first;
  }
  return known->second;
}

FaceGlyph PrinterFonts::look_up(Style& style, const Font& font, char32_t character) const {
  if (style.face == nullptr) return {};
  if (uint32_t glyph = style.face->glyph(character)) return {style.face, glyph};
  FontFace* other = matched(font, character);
  if (other == nullptr) return {};
  // Fontconfig returns its nearest match, which may still lack the character, so the glyph is
  // checked again.
  if (uint32_t glyph = other->glyph(character)) return {other, glyph};
  return {};
}

FontFace* PrinterFonts::matched(const Font& font, char32_t character) const {
  auto [file, index] = fontconfig_match(font, character);
  return loaded(file, index);
}

FontFace* PrinterFonts::loaded(const std::string& file, int index) const {
  if (file.empty()) return nullptr;
  // Several styles can resolve to one file and index and then share a face. Growth of the list
  // moves the owning pointers, not the faces.
  for (const auto& face : faces_) {
    if (face->file() == file && face->index() == index) return face.get();
  }
  std::unique_ptr<FontFace> face = FontFace::load(file, index);
  if (face == nullptr) return nullptr;
  faces_.push_back(std::move(face));
  return faces_.back().get();
}

FontFace& PrinterFonts::face(const Font& font) const {
  // Needs a face found for the style or for style 0, as the pointer is not checked.
  return *style(font).face;
}

double PrinterFonts::advance(const Font& font, char32_t character) const {
  if (font.pitch > 0) return font.pitch;
  FaceGlyph found = glyph(font, character);
  if (found.face == nullptr) return 0;
  // A width of 600 at size 10 advances 6, in the unit of the size.
  return found.face->width(found.glyph) * font.size / kPdfEm;
}

}  // namespace lpt2pdf
