// Code page 852 bytes to the codes of a printer set to HP Roman-8.
#pragma once

#include <array>
#include <cstdint>

#include "console/text/cp852.h"

namespace printfile {

extern const std::array<uint8_t, 256> printer_code_table;

inline uint8_t to_printer_code(uint8_t byte) {
  return printer_code_table[byte];
}

// The letters of one or two UTF-8 bytes, the code points below U+0800, to their printer codes.
constexpr char32_t kPastTwoByteLetters = 0x800;
extern const std::array<uint8_t, kPastTwoByteLetters> two_byte_letter_codes;

// A byte of UTF-8 text below E0 and the low 6 bits of the byte after it: the printer code of the
// letter the byte starts, ASCII or of two bytes, and 0 for a byte that follows a lead byte.
constexpr size_t kBytesBelowThreeByteLeads = 0xE0;
constexpr size_t kFollowerValues = 64;
extern const std::array<uint8_t, kBytesBelowThreeByteLeads * kFollowerValues> host_letter_codes;
inline uint8_t host_letter_code(uint8_t byte, uint8_t next) {
  return host_letter_codes[byte * kFollowerValues + (next & (kFollowerValues - 1))];
}

// A letter of the host's text (Utf8Decoder::kInvalid for a broken one): the printer code of its
// code page 852 letter, or "?" where the code page lacks it.
inline uint8_t printer_code_of_letter(char32_t letter) {
  if (letter < kPastTwoByteLetters) return two_byte_letter_codes[letter];
  const int code = con::cp852_of(letter);
  return code < 0 ? '?' : to_printer_code(static_cast<uint8_t>(code));
}

}  // namespace printfile
