/*
 * Embeds one face in the PDF for the glyphs the pages draw. new_code() gives a glyph the next
 * one-byte code and opens another font object after every 256, its number reserved so that pages
 * can name it at once. write() then fills these objects in: each gets one CMap from codes to glyph
 * numbers and one from codes to characters, while a single descendant font, descriptor and font
 * file serve them all. It has to run after the last page, when the set of drawn glyphs is
 * complete.
 */
#include "lpt2pdf/pdf_font.h"

#include <hb-ot.h>
#include <hb-subset.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace lpt2pdf {
namespace {

constexpr size_t kCMapBlock = 100;  // entries a CMap block may hold
constexpr size_t kCodes = 256;      // one byte a glyph in the page text
constexpr const char* kIdentity = "<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>";
constexpr const char* kUnicode = "<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>";
constexpr int kSymbolic = 4;  // descriptor flags: glyphs named by number, no encoding
constexpr int kFixedPitch = 1;
constexpr int kItalic = 64;

// A table of the face, read through its blob.
class Table {
 public:
  // A face without the table yields an empty blob, from which read() gives 0. The destructor drops
  // the reference taken here.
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
    // Two's complement by hand: the bytes FF 38 make 65336, the top bit is set, and 65336 - 65536
    // gives -200.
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
  // From font units to thousandths of an em: at 2048 units an em, 1434 becomes 700.
  const double scale = 1000.0 / hb_face_get_upem(face);
  Metrics metrics;
  Table head(face, HB_TAG('h', 'e', 'a', 'd'));
  for (unsigned i = 0; i < 4; ++i) {
    metrics.bbox[i] = static_cast<int>(std::lround(head.read(36 + 2 * i, 2, true) * scale));
  }
  Table post(face, HB_TAG('p', 'o', 's', 't'));
  // The angle is 16.16 fixed point: -786432 stands for -12 degrees.
  metrics.italic_angle = static_cast<double>(post.read(4, 4, true)) / 65536;
  metrics.fixed_pitch = post.read(12, 4, false) != 0;
  hb_font_t* font = hb_font_create(face);
  hb_position_t position = 0;
  // A new HarfBuzz font is scaled to the units of its face, so its positions need the same scaling
  // as the box. The fallbacks are in thousandths already and come back as they are.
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
  char text[64] = {};
  unsigned size = sizeof text;
  // A face without this name leaves the text empty, and the result is then Font.
  hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, text);
  std::string name;
  for (const char* c = text; *c != 0; ++c) {
    if (*c > ' ' && *c < 127 && std::string_view("()<>[]{}/%#").find(*c) == std::string_view::npos)
      name += *c;
  }
  return name.empty() ? "Font" : name;
}

// Six capitals naming the subset, the same for the same glyphs.
std::string subset_tag(const std::vector<uint32_t>& glyphs) {
  uint32_t hash = 2166136261u;
  // The hash depends on the order, so the same glyphs give the same tag only when the list comes
  // sorted.
  for (uint32_t glyph : glyphs) hash = (hash ^ glyph) * 16777619u;
  std::string tag;
  // Base-26 digits, the lowest first: a hash of 27 would give BBAAAA.
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag + "+";
}

// The drawn glyphs keep their numbers, so the page text needs no renumbering; the glyphs not
// drawn are left empty, and the hints go, since a PDF is scaled by whoever shows it.
hb_blob_t* subset_file(const FontFace& face, const std::vector<uint32_t>& drawn) {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  // Each return hands the caller one blob reference to destroy, whether of the subset or of the
  // whole face.
  if (input == nullptr) return hb_face_reference_blob(face.face());
  hb_set_t* glyphs = hb_subset_input_glyph_set(input);
  hb_set_add(glyphs, 0);
  for (uint32_t glyph : drawn) hb_set_add(glyphs, glyph);
  hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  // These tables serve text shaping; the page text picks its glyphs by code and places them
  // itself.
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
std::string widths(const FontFace& face, const std::vector<uint32_t>& glyphs, int& common) {
  std::map<int, int> counts;
  for (uint32_t glyph : glyphs) ++counts[face.width(glyph)];
  common = 0;
  int most = 0;
  for (auto [width, count] : counts) {
    // The map runs from the narrowest width up and only a larger count wins, so a tie goes to the
    // narrower. With widths 500, 600 and 600 the default is 600, and a glyph 7 of width 500 is
    // listed as 7[500].
    if (count > most) std::tie(common, most) = std::pair(width, count);
  }
  std::string list = "[";
  for (uint32_t glyph : glyphs) {
    const int width = face.width(glyph);
    if (width != common) list += std::to_string(glyph) + "[" + std::to_string(width) + "]";
  }
  return list + "]";
}

// A character past U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits give D83D and lower ten DE00.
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

// A CMap over one-byte codes, with `entries` one line each, in blocks as CMaps want them.
std::string cmap(const std::string& name, const std::string& system,
                 const std::vector<std::string>& entries, const char* kind) {
  std::string map =
      "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo" +
      system + "def\n/CMapName/" + name +
      " def\n"
      "/CMapType " +
      (std::string_view(kind) == "cidchar" ? "1" : "2") +
      " def\n1 begincodespacerange\n<00><FF>\nendcodespacerange\n";
  // A full font of 256 entries comes out in blocks of 100, 100 and 56, each headed by its own
  // count.
  for (size_t first = 0; first < entries.size(); first += kCMapBlock) {
    const size_t count = std::min(kCMapBlock, entries.size() - first);
    map += std::to_string(count) + " begin" + kind + "\n";
    for (size_t i = first; i < first + count; ++i) map += entries[i];
    map += std::string("end") + kind + "\n";
  }
  return map + "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
}

std::string code_text(size_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "<%02X>", static_cast<unsigned>(code));
  return text;
}

}  // namespace

// The descendant's number is taken now, its object written in write(). codes_ has an entry for
// each glyph of the face, -1 until the glyph gets a code.
PdfFont::PdfFont(const FontFace& face, PdfFile& file)
    : face_(face), file_(file), descendant_(file.reserve()), codes_(face.glyph_count(), -1) {}

// For a glyph without a code yet; a second call for the same one would give it another. The 257th
// glyph has index 256, so it opens a second font and gets byte 0 there. The character kept is what
// the glyph reads back as when text is copied from the PDF.
PdfFont::Code PdfFont::new_code(uint32_t glyph, char32_t character) {
  const size_t index = drawn_.size();
  if (index % kCodes == 0) fonts_.push_back(file_.reserve());
  codes_[glyph] = static_cast<int32_t>(index);
  drawn_.push_back({glyph, character});
  return {fonts_.back(), static_cast<uint8_t>(index % kCodes)};
}

void PdfFont::write() const {
  std::vector<uint32_t> glyphs;
  for (const Drawn& drawn : drawn_) glyphs.push_back(drawn.glyph);
  // Only this copy is sorted, for the tag and the width list; drawn_ has to stay in the order of
  // the codes.
  std::sort(glyphs.begin(), glyphs.end());
  const int descriptor = file_.reserve();
  const int font_file = file_.reserve();
  std::string name = "/";
  name += subset_tag(glyphs);
  name += postscript_name(face_.face());

  for (size_t font = 0; font < fonts_.size(); ++font) {
    std::vector<std::string> to_glyph, to_character;
    // The codes of a font are consecutive in drawn_: the second font starts at index 256, and the
    // last one stops where drawn_ ends.
    for (size_t code = 0; code < kCodes && font * kCodes + code < drawn_.size(); ++code) {
      const Drawn& drawn = drawn_[font * kCodes + code];
      to_glyph.push_back(code_text(code) + std::to_string(drawn.glyph) + "\n");
      std::string character = code_text(code) + "<";
      append_utf16(character, drawn.character);
      to_character.push_back(character + ">\n");
    }
    // The object number keeps the name apart from those of the other fonts; the stream's
    // dictionary and the CMap inside it both carry it.
    const std::string encoding_name = "Lpt2pdf-" + std::to_string(fonts_[font]);
    const int encoding = file_.reserve();
    const int unicode = file_.reserve();
    file_.object(fonts_[font], "<</Type/Font/Subtype/Type0/BaseFont" + name + "/Encoding " +
                                   std::to_string(encoding) + " 0 R/DescendantFonts[" +
                                   std::to_string(descendant_) + " 0 R]/ToUnicode " +
                                   std::to_string(unicode) + " 0 R>>");
    file_.stream(encoding, "/Type/CMap/CMapName/" + encoding_name + "/CIDSystemInfo" + kIdentity,
                 cmap(encoding_name, kIdentity, to_glyph, "cidchar"));
    file_.stream(unicode, "", cmap("Adobe-Identity-UCS", kUnicode, to_character, "bfchar"));
  }

  int common = 0;
  const std::string listed = widths(face_, glyphs, common);
  // The identity map takes the numbers from the encoding CMap as glyph numbers, which holds only
  // while the subset retains the face's numbering.
  file_.object(descendant_, "<</Type/Font/Subtype/CIDFontType2/BaseFont" + name + "/CIDSystemInfo" +
                                kIdentity + "/FontDescriptor " + std::to_string(descriptor) +
                                " 0 R/DW " + std::to_string(common) + "/W" + listed +
                                "/CIDToGIDMap/Identity>>");
  const Metrics metrics = metrics_of(face_.face());
  // A fixed-pitch italic face gets 4 + 1 + 64 = 69.
  const int flags = kSymbolic | (metrics.fixed_pitch ? kFixedPitch : 0) |
                    (metrics.italic_angle != 0 ? kItalic : 0);
  char numbers[200];
  std::snprintf(numbers, sizeof numbers,
                "/Flags %d/FontBBox[%d %d %d %d]/ItalicAngle %.2f/Ascent %d/Descent %d"
                "/CapHeight %d/StemV 80",
                flags, metrics.bbox[0], metrics.bbox[1], metrics.bbox[2], metrics.bbox[3],
                metrics.italic_angle, metrics.ascent, metrics.descent, metrics.cap_height);
  file_.object(descriptor, "<</Type/FontDescriptor/FontName" + name + numbers + "/FontFile2 " +
                               std::to_string(font_file) + " 0 R>>");
  hb_blob_t* blob = subset_file(face_, glyphs);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  // Length1 is the size before deflating. The data belongs to the blob, which must last until
  // stream() has compressed it.
  file_.stream(font_file, "/Length1 " + std::to_string(length), std::string_view(data, length));
  hb_blob_destroy(blob);
}

}  // namespace lpt2pdf
