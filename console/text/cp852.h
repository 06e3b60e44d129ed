// Code page 852 (Latin-2) bytes, the only text the programs know, and UTF-8 at the host's edge.
// Fixed texts are written "ÁRVÍZ"_cp852 and made into code page bytes at build time; text that
// arrives at run time goes through to_cp852 and to_utf8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace con {

// Glyph shown for each byte: the PC's graphic symbols for 1 to 31 and 127, a blank for 0,
// ASCII for 32 to 126 and the Latin-2 code page for 128 to 255.
// clang-format off
inline constexpr std::array<char32_t, 256> kCp852Glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};
// clang-format on

// The glyph a screen cell shows for a byte (all 256 have one).
inline constexpr char32_t glyph_of(uint8_t code) {
  return kCp852Glyphs[code];
}

namespace detail {

constexpr char32_t kPastCodePageLetters = 0x2600;  // every code page letter lies below

constexpr std::array<int16_t, kPastCodePageLetters> make_cp852_codes() {
  std::array<int16_t, kPastCodePageLetters> codes{};
  codes.fill(-1);
  for (int code = 0; code < 128; ++code) codes[code] = static_cast<int16_t>(code);
  for (int code = 128; code < 256; ++code) codes[kCp852Glyphs[code]] = static_cast<int16_t>(code);
  return codes;
}

inline constexpr std::array<int16_t, kPastCodePageLetters> kCp852Codes = make_cp852_codes();

}  // namespace detail

// The code page byte for a code point, or -1 when the code page lacks it.
constexpr int cp852_of(char32_t codepoint) {
  return codepoint < detail::kPastCodePageLetters ? detail::kCp852Codes[codepoint] : -1;
}

// UTF-8 text to code page bytes; a letter the code page lacks becomes '?'.
std::string to_cp852(std::string_view utf8);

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
  constexpr void add(uint8_t byte, Emit&& emit) {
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
  constexpr void finish(Emit&& emit) {
    if (pending_ > 0) emit(kInvalid);
    pending_ = 0;
  }
  constexpr bool in_sequence() const { return pending_ != 0; }
  constexpr void reset() { pending_ = 0; }

 private:
  static constexpr uint8_t kLowestFollower = 0x80;
  static constexpr uint8_t kHighestFollower = 0xBF;

  // Begins a sequence at a lead byte; false for a byte that leads none.
  constexpr bool start(uint8_t byte) {
    lowest_ = kLowestFollower, highest_ = kHighestFollower;
    if (byte >= 0xC2 && byte <= 0xDF) {  // C0 and C1 could only lead overlong forms
      value_ = byte & 0x1F, pending_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      value_ = byte & 0x0F, pending_ = 2;
      if (byte == 0xE0) lowest_ = 0xA0;   // below U+0800: overlong
      if (byte == 0xED) highest_ = 0x9F;  // U+D800 to U+DFFF: surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      value_ = byte & 0x07, pending_ = 3;
      if (byte == 0xF0) lowest_ = 0x90;   // below U+10000: overlong
      if (byte == 0xF4) highest_ = 0x8F;  // past U+10FFFF
    } else {
      return false;
    }
    return true;
  }

  char32_t value_ = 0;
  int pending_ = 0;
  // The range the next byte must lie in: narrower after some lead bytes, so that overlong
  // forms, surrogates and code points past U+10FFFF break at their second byte.
  uint8_t lowest_ = kLowestFollower;
  uint8_t highest_ = kHighestFollower;
};

namespace cp852_literal {

// Neither is constexpr: reaching one while a literal is made stops the build with its name.
void letter_missing_from_code_page_852();
void broken_utf8_in_literal();

// The UTF-8 text of a literal, held so that it can be a template argument.
template <size_t N>
struct Utf8Text {
  char text[N]{};
  consteval Utf8Text(const char (&utf8)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = utf8[i];
  }
};

template <size_t N>
struct Bytes {
  char bytes[N]{};
  size_t size = 0;
};

constexpr char byte_of(char32_t codepoint) {  // reached only from encode(), at build time
  if (codepoint < 0x80) return static_cast<char>(codepoint);
  for (int code = 0x80; code < 0x100; ++code) {
    if (kCp852Glyphs[code] == codepoint) return static_cast<char>(code);
  }
  letter_missing_from_code_page_852();
  return '?';
}

template <Utf8Text utf8>
consteval auto encode() {
  constexpr size_t length = sizeof utf8.text - 1;  // without the closing NUL
  Bytes<length + 1> out;
  Utf8Decoder decoder;
  auto emit = [&out](char32_t codepoint) {
    if (codepoint == Utf8Decoder::kInvalid) broken_utf8_in_literal();
    out.bytes[out.size++] = byte_of(codepoint);
  };
  for (size_t i = 0; i < length; ++i) decoder.add(static_cast<uint8_t>(utf8.text[i]), emit);
  decoder.finish(emit);
  return out;
}

// One copy of each literal's bytes for the whole program.
template <Utf8Text utf8>
inline constexpr auto kEncoded = encode<utf8>();

}  // namespace cp852_literal

inline namespace literals {

// "HURRÁ"_cp852: the code page bytes of a fixed text, with the program's lifetime.
template <cp852_literal::Utf8Text utf8>
consteval std::string_view operator""_cp852() {
  const auto& encoded = cp852_literal::kEncoded<utf8>;
  return {encoded.bytes, encoded.size};
}

}  // namespace literals

}  // namespace con
