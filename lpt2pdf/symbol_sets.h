// The printer's symbol sets: which character each code of the chosen set prints.
#pragma once

#include <cstdint>
#include <optional>

namespace lpt2pdf {

enum class SymbolSet {
  kRoman8,              // 8U, the power-on set
  kPc8,                 // 10U, with the PC's box-drawing and block glyphs
  kPc8DanishNorwegian,  // 11U
  kPc850,               // 12U
  kPc852,               // 17U, Latin 2
  kIsoLatin1,           // 0N
  kIsoLatin2,           // 2N
  kWindowsLatin1,       // 19U
  kWindowsLatin2,       // 9E
  kAscii,               // 0U
};

// The set a designator names: its number and letter, as in ESC ( 10 U; none for a set the
// printer does not hold.
std::optional<SymbolSet> symbol_set_named(int number, char letter);

// False for the codes the set leaves to the printer as control codes: below 32, 127, and 128 to
// 159 in the sets that print only from 160 up.
bool prints(SymbolSet set, uint8_t code);
// The character a printed code stands for; 0 where the set has none, which prints as a blank.
char32_t to_unicode(SymbolSet set, uint8_t code);

}  // namespace lpt2pdf
