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

// A letter of the host's text (Utf8Decoder::kInvalid for a broken one): the printer code of its
// code page 852 letter, or "?" where the code page lacks it.
inline uint8_t printer_code_of_letter(char32_t letter) {
  if (letter < 0x80) return static_cast<uint8_t>(letter);
  const int code = con::cp852_of(letter);
  return code < 0 ? '?' : to_printer_code(static_cast<uint8_t>(code));
}

}  // namespace printfile
