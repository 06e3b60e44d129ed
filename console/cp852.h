// Code page 852 (Latin-2) bytes, the only text the programs know, and UTF-8 at the host's edge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace con {

// The glyph a screen cell shows for a byte (all 256 have one).
char32_t glyph_of(uint8_t code);

// The code page byte for a code point, or -1 when the code page lacks it.
int cp852_of(char32_t codepoint);

// UTF-8 text to code page bytes; a letter the code page lacks becomes '?'.
std::string cp852(std::string_view utf8);

// Code page bytes to UTF-8 text: bytes below 128 as themselves, the rest as their letters.
std::string to_utf8(std::string_view bytes);

void append_utf8(std::string& out, char32_t codepoint);

// Decodes UTF-8 one byte at a time.
class Utf8Decoder {
 public:
  static constexpr char32_t kInvalid = 0xFFFFFFFF;
  // True when `out` holds a finished code point (or kInvalid for a broken sequence).
  bool add(uint8_t byte, char32_t& out);
  bool in_sequence() const { return pending_ != 0; }
  void reset() { pending_ = 0; }

 private:
  char32_t value_ = 0;
  int pending_ = 0;
};

}  // namespace con
