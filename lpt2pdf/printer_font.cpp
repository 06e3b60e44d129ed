#include "lpt2pdf/printer_font.h"

#include <pango/pangocairo.h>

#include <string>

#include "lpt2pdf/paper.h"

namespace lpt2pdf {
namespace {

// Metric-compatible with Courier first; fontconfig fills in what is installed when it is not.
constexpr const char* kFamilies = "Liberation Mono,monospace";

cairo_scaled_font_t* scaled_font(cairo_font_face_t* face, double width_scale,
                                 const cairo_font_options_t* options) {
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, kFontSize * width_scale, kFontSize);
  cairo_matrix_t no_transform;
  cairo_matrix_init_identity(&no_transform);
  return cairo_scaled_font_create(face, &size, &no_transform, options);
}

}  // namespace

PrinterFont::PrinterFont()
    : font_map_(pango_cairo_font_map_new()),
      context_(pango_font_map_create_context(font_map_)),
      options_(cairo_font_options_create()) {
  // Outlines as designed: a PDF is scaled by whoever shows it.
  cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context_, options_);
  PangoFontDescription* description = pango_font_description_from_string(kFamilies);
  pango_font_description_set_absolute_size(description, kFontSize * PANGO_SCALE);
  pango_context_set_font_description(context_, description);
  pango_font_description_free(description);
  width_scale_ = pitch_scale();
}

PrinterFont::~PrinterFont() {
  for (auto& [face, font] : fonts_) cairo_scaled_font_destroy(font);
  cairo_font_options_destroy(options_);
  g_object_unref(context_);
  g_object_unref(font_map_);
}

Glyph PrinterFont::glyph(char32_t character) {
  if (character < latin1_glyphs_.size()) {
    std::optional<Glyph>& known = latin1_glyphs_[character];
    if (!known) known = new_glyph(character);
    return *known;
  }
  auto known = other_glyphs_.find(character);
  if (known == other_glyphs_.end())
    known = other_glyphs_.emplace(character, new_glyph(character)).first;
  return known->second;
}

Glyph PrinterFont::new_glyph(char32_t character) {
  FaceGlyph found = look_up(character);
  if (found.face == nullptr) return {};
  Glyph glyph = {scaled(found.face), found.index};
  cairo_font_face_destroy(found.face);
  return glyph;
}

// The font setup picks the face, falling back to another for a character the first lacks;
// shaping the one character gives its glyph. The face comes with a reference for the caller.
PrinterFont::FaceGlyph PrinterFont::look_up(char32_t character) {
  char text[6];
  const int length = g_unichar_to_utf8(character, text);
  GList* items = pango_itemize(context_, text, 0, length, nullptr, nullptr);
  FaceGlyph found;
  if (items != nullptr) {
    PangoItem* item = static_cast<PangoItem*>(items->data);
    PangoGlyphString* shaped = pango_glyph_string_new();
    pango_shape(text, length, &item->analysis, shaped);
    if (item->analysis.font != nullptr && shaped->num_glyphs == 1 &&
        (shaped->glyphs[0].glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0) {
      PangoCairoFont* font = PANGO_CAIRO_FONT(item->analysis.font);
      found = {cairo_font_face_reference(
                   cairo_scaled_font_get_font_face(pango_cairo_font_get_scaled_font(font))),
               shaped->glyphs[0].glyph};
    }
    pango_glyph_string_free(shaped);
  }
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  return found;
}

// A face whose advance is not exactly Courier's is narrowed or widened to it, so that the
// columns stand where the printer's stand and the glyphs of a line need no placing one by one.
double PrinterFont::pitch_scale() {
  FaceGlyph digit = look_up(U'0');
  if (digit.face == nullptr) return 1;
  cairo_scaled_font_t* natural = scaled_font(digit.face, 1, options_);
  cairo_glyph_t probe = {digit.index, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(natural, &probe, 1, &extents);
  cairo_scaled_font_destroy(natural);
  cairo_font_face_destroy(digit.face);
  return extents.x_advance > 0 ? kPitch / extents.x_advance : 1;
}

// The scaled font holds a reference to its face, which keeps the key alive.
cairo_scaled_font_t* PrinterFont::scaled(cairo_font_face_t* face) {
  auto known = fonts_.find(face);
  if (known != fonts_.end()) return known->second;
  cairo_scaled_font_t* font = scaled_font(face, width_scale_, options_);
  fonts_.emplace(face, font);
  return font;
}

}  // namespace lpt2pdf
