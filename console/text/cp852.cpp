// Code page 852: the screen glyph of every byte and the conversions at the host's edge.
#include "console/text/cp852.h"

namespace con {

// The shortest form for the size of cp, which is taken as given: surrogates and values past
// U+10FFFF are not checked for. U+0150 gives C5 90, as 0x150 >> 6 is 5 and its low six bits are
// 0x10.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string to_cp852(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Utf8Decoder decoder;
  auto emit = [&out](char32_t cp) {
    // kInvalid lies past the table as well, so a broken sequence also comes out as one '?'.
    int code = cp852_of(cp);
    out += static_cast<char>(code < 0 ? '?' : code);
  };
  for (char ch : utf8) decoder.add(static_cast<uint8_t>(ch), emit);
  // Text cut off inside a letter still ends in a '?'.
  decoder.finish(emit);
  return out;
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    auto code = static_cast<uint8_t>(ch);
    // Bytes 1 to 31 bypass the glyph table, so a line feed stays a line feed.
    append_utf8(out, code < 128 ? char32_t{code} : kCp852Glyphs[code]);
  }
  return out;
}

}  // namespace con
