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

// Decodes UTF-8 one byte at a time. A broken sequence (a byte that cannot come next, an overlong
// form, a surrogate, a code point past U+10FFFF) gives one kInvalid, and the byte that broke it
// is taken afresh: a break loses only its own bytes.
class Utf8Decoder {
 public:
  static constexpr char32_t kInvalid = 0xFFFFFFFF;

  // Calls emit(code_point) for each code point the byte finishes (kInvalid for a broken
  // sequence): none, one, or a kInvalid and then the byte's own.
  template <typename Emit>
  void add(uint8_t byte, Emit&& emit) {
    if (pending_ > 0) {
      if (byte >= lowest_ && byte <= highest_) {
        value_ = (value_ << 6) | (byte & 0x3F);
        lowest_ = kLowestFollower, highest_ = kHighestFollower;
        if (--pending_ == 0) emit(value_);
        return;
      }
      pending_ = 0;
      emit(kInvalid);
    }
    if (byte < 0x80) return emit(char32_t{byte});
    if (!start(byte)) emit(kInvalid);
  }
  // The end of the input: a sequence cut short gives kInvalid.
  template <typename Emit>
  void finish(Emit&& emit) {
    if (pending_ > 0) emit(kInvalid);
    pending_ = 0;
  }
  bool in_sequence() const { return pending_ != 0; }
  void reset() { pending_ = 0; }

 private:
  static constexpr uint8_t kLowestFollower = 0x80;
  static constexpr uint8_t kHighestFollower = 0xBF;
  // Begins a sequence at a lead byte; false for a byte that leads none.
  bool start(uint8_t byte);

  char32_t value_ = 0;
  int pending_ = 0;
  // The range the next byte must lie in: narrower after some lead bytes, so that overlong
  // forms, surrogates and code points past U+10FFFF break at their second byte.
  uint8_t lowest_ = kLowestFollower;
  uint8_t highest_ = kHighestFollower;
};

}  // namespace con
