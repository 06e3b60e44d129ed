#include "lpt2pdf/pdf_font.h"

#include <hb-ot.h>
#include <hb-subset.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace lpt2pdf {
namespace {

constexpr size_t kCMapBlock = 100;  // entries a CMap block may hold
constexpr int kSymbolic = 4;        // descriptor flags: glyphs named by number, no encoding
constexpr int kFixedPitch = 1;
constexpr int kItalic = 64;

// A table of the face, read through its blob.
class Table {
 public:
  Table(hb_face_t* face, hb_tag_t tag) : blob_(hb_face_reference_table(face, tag)) {
    data_ = hb_blob_get_data(blob_, &length_);
  }
  ~Table() { hb_blob_destroy(blob_); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // A big-endian number at `offset`; 0 past the table's end.
  int64_t read(unsigned offset, unsigned size, bool is_signed) const {
    if (offset + size > length_) return 0;
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
      value = value << 8 | static_cast<uint8_t>(data_[offset + i]);
    if (is_signed && (value >> (8 * size - 1)) != 0)
      return static_cast<int64_t>(value) - (int64_t{1} << (8 * size));
    return static_cast<int64_t>(value);
  }

 private:
  hb_blob_t* blob_;
  const char* data_ = nullptr;
  unsigned length_ = 0;
};

struct Metrics {
  int bbox[4] = {0, 0, 0, 0};
  double italic_angle = 0;
  bool fixed_pitch = false;
  int ascent = 0, descent = 0, cap_height = 0;
};

Metrics metrics_of(hb_face_t* face) {
  const double scale = 1000.0 / hb_face_get_upem(face);
  Metrics metrics;
  Table head(face, HB_TAG('h', 'e', 'a', 'd'));
  for (unsigned i = 0; i < 4; ++i) {
    metrics.bbox[i] = static_cast<int>(std::lround(head.read(36 + 2 * i, 2, true) * scale));
  }
  Table post(face, HB_TAG('p', 'o', 's', 't'));
  metrics.italic_angle = static_cast<double>(post.read(4, 4, true)) / 65536;
  metrics.fixed_pitch = post.read(12, 4, false) != 0;
  hb_font_t* font = hb_font_create(face);
  hb_position_t position = 0;
  auto metric = [&](hb_ot_metrics_tag_t tag, int fallback) {
    if (!hb_ot_metrics_get_position(font, tag, &position)) return fallback;
    return static_cast<int>(std::lround(position * scale));
  };
  metrics.ascent = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, metrics.bbox[3]);
  metrics.descent = metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, metrics.bbox[1]);
  metrics.cap_height = metric(HB_OT_METRICS_TAG_CAP_HEIGHT, metrics.ascent);
  hb_font_destroy(font);
  return metrics;
}

// The face's PostScript name, kept to the characters a PDF name takes without escapes.
std::string postscript_name(hb_face_t* face) {
  char text[64];
  unsigned size = sizeof text;
  hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, text);
  std::string name;
  for (const char* c = text; *c != 0; ++c) {
    if (*c > ' ' && *c < 127 && std::string_view("()<>[]{}/%#").find(*c) == std::string_view::npos)
      name += *c;
  }
  return name.empty() ? "Font" : name;
}

// Six capitals naming the subset, the same for the same glyphs.
std::string subset_tag(const std::vector<char32_t>& used) {
  uint32_t hash = 2166136261u;
  for (size_t glyph = 0; glyph < used.size(); ++glyph) {
    if (used[glyph] != 0) hash = (hash ^ static_cast<uint32_t>(glyph)) * 16777619u;
  }
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag + "+";
}

// The drawn glyphs keep their numbers, so the page text needs no renumbering; the glyphs not
// drawn are left empty, and the hints go, since a PDF is scaled by whoever shows it.
hb_blob_t* subset_file(const FontFace& face) {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (input == nullptr) return hb_face_reference_blob(face.face());
  hb_set_t* glyphs = hb_subset_input_glyph_set(input);
  hb_set_add(glyphs, 0);
  const std::vector<char32_t>& used = face.used();
  for (size_t glyph = 0; glyph < used.size(); ++glyph) {
    if (used[glyph] != 0) hb_set_add(glyphs, static_cast<hb_codepoint_t>(glyph));
  }
  hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'),
                       HB_TAG('G', 'D', 'E', 'F'), HB_TAG('k', 'e', 'r', 'n')}) {
    hb_set_add(dropped, tag);
  }
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
  hb_face_t* subset = hb_subset_or_fail(face.face(), input);
  hb_subset_input_destroy(input);
  if (subset == nullptr) return hb_face_reference_blob(face.face());  // the whole face, then
  hb_blob_t* blob = hb_face_reference_blob(subset);
  hb_face_destroy(subset);
  return blob;
}

// The widths of the drawn glyphs, the commonest as the default and the others listed.
std::string widths(const FontFace& face, int& common) {
  const std::vector<char32_t>& used = face.used();
  std::map<int, int> counts;
  for (size_t glyph = 0; glyph < used.size(); ++glyph) {
    if (used[glyph] != 0) ++counts[face.width(static_cast<uint32_t>(glyph))];
  }
  common = 0;
  int most = 0;
  for (auto [width, count] : counts) {
    if (count > most) std::tie(common, most) = std::pair(width, count);
  }
  std::string list = "[";
  for (size_t glyph = 0; glyph < used.size(); ++glyph) {
    const int width = face.width(static_cast<uint32_t>(glyph));
    if (used[glyph] == 0 || width == common) continue;
    list += std::to_string(glyph) + "[" + std::to_string(width) + "]";
  }
  return list + "]";
}

void append_utf16(std::string& text, char32_t character) {
  char hex[16];
  if (character >= 0x10000) {
    character -= 0x10000;
    std::snprintf(hex, sizeof hex, "%04X%04X", 0xD800 + (character >> 10),
                  0xDC00 + (character & 0x3FF));
  } else {
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(character));
  }
  text += hex;
}

// Which characters each glyph stands for, for text search and copy.
std::string to_unicode(const FontFace& face) {
  std::string map =
      "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
  std::vector<std::string> entries;
  const std::vector<char32_t>& used = face.used();
  for (size_t glyph = 0; glyph < used.size(); ++glyph) {
    if (used[glyph] == 0) continue;
    char code[8];
    std::snprintf(code, sizeof code, "<%04X><", static_cast<unsigned>(glyph));
    std::string entry = code;
    append_utf16(entry, used[glyph]);
    entries.push_back(entry + ">\n");
  }
  for (size_t first = 0; first < entries.size(); first += kCMapBlock) {
    const size_t count = std::min(kCMapBlock, entries.size() - first);
    map += std::to_string(count) + " beginbfchar\n";
    for (size_t i = first; i < first + count; ++i) map += entries[i];
    map += "endbfchar\n";
  }
  return map + "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
}

}  // namespace

void write_font(PdfFile& file, int number, const FontFace& face) {
  const int descendant = file.reserve();
  const int descriptor = file.reserve();
  const int font_file = file.reserve();
  const int unicode = file.reserve();
  std::string name = "/";
  name += subset_tag(face.used());
  name += postscript_name(face.face());

  file.object(number, "<</Type/Font/Subtype/Type0/BaseFont" + name +
                          "/Encoding/Identity-H/DescendantFonts[" + std::to_string(descendant) +
                          " 0 R]/ToUnicode " + std::to_string(unicode) + " 0 R>>");
  int common = 0;
  const std::string listed = widths(face, common);
  file.object(descendant, "<</Type/Font/Subtype/CIDFontType2/BaseFont" + name +
                              "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                              "/FontDescriptor " +
                              std::to_string(descriptor) + " 0 R/DW " + std::to_string(common) +
                              "/W" + listed + "/CIDToGIDMap/Identity>>");
  const Metrics metrics = metrics_of(face.face());
  const int flags = kSymbolic | (metrics.fixed_pitch ? kFixedPitch : 0) |
                    (metrics.italic_angle != 0 ? kItalic : 0);
  char numbers[200];
  std::snprintf(numbers, sizeof numbers,
                "/Flags %d/FontBBox[%d %d %d %d]/ItalicAngle %.2f/Ascent %d/Descent %d"
                "/CapHeight %d/StemV 80",
                flags, metrics.bbox[0], metrics.bbox[1], metrics.bbox[2], metrics.bbox[3],
                metrics.italic_angle, metrics.ascent, metrics.descent, metrics.cap_height);
  file.object(descriptor, "<</Type/FontDescriptor/FontName" + name + numbers + "/FontFile2 " +
                              std::to_string(font_file) + " 0 R>>");
  hb_blob_t* blob = subset_file(face);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  file.stream(font_file, "/Length1 " + std::to_string(length), std::string_view(data, length));
  hb_blob_destroy(blob);
  file.stream(unicode, "", to_unicode(face));
}

}  // namespace lpt2pdf
