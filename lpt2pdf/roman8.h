// The printer's symbol set: HP Roman-8 codes to the Unicode characters they stand for.
#pragma once

#include <cstdint>

namespace lpt2pdf {

// The first code the printer draws from the upper half of its symbol set.
constexpr uint8_t kFirstUpperCode = 160;

// The character a code from 160 to 255 stands for; 0 for 255, which Roman-8 leaves undefined.
// Codes below 128 are ASCII.
char32_t roman8_to_unicode(uint8_t code);

}  // namespace lpt2pdf
