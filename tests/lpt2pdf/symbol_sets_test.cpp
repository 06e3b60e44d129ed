// The printer's symbol sets beside the C library's converters for the same code pages.
#include "lpt2pdf/symbol_sets.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace lpt2pdf {
namespace {

// What iconv makes of one byte; 0 when it has no character for it.
char32_t iconv_character(iconv_t converter, uint8_t code) {
  char in = static_cast<char>(code);
  char32_t out = 0;
  char* in_at = &in;
  char* out_at = reinterpret_cast<char*>(&out);
  size_t in_left = 1, out_left = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1)) return 0;
  return out;
}

TEST(SymbolSets, EveryPrintedCodeIsTheCodePagesCharacter) {
  struct Case {
    int number;
    char letter;
    const char* code_page;
    SymbolSet set;
  } cases[] = {
      {8, 'U', "ROMAN8", SymbolSet::kRoman8},
      {10, 'U', "CP437", SymbolSet::kPc8},
      {11, 'U', "CP865", SymbolSet::kPc8DanishNorwegian},
      {12, 'U', "CP850", SymbolSet::kPc850},
      {17, 'U', "CP852", SymbolSet::kPc852},
      {0, 'N', "ISO-8859-1", SymbolSet::kIsoLatin1},
      {2, 'N', "ISO-8859-2", SymbolSet::kIsoLatin2},
      {19, 'U', "CP1252", SymbolSet::kWindowsLatin1},
      {9, 'E', "CP1250", SymbolSet::kWindowsLatin2},
      {0, 'U', "ASCII", SymbolSet::kAscii},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    ASSERT_EQ(symbol_set_named(c.number, c.letter), c.set);
    iconv_t converter = iconv_open("UTF-32LE", c.code_page);
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "no converter";
    int printed = 0;
    for (int code = 0; code <= 255; ++code) {
      const auto byte = static_cast<uint8_t>(code);
      if (!prints(c.set, byte)) continue;
      ++printed;
      EXPECT_EQ(to_unicode(c.set, byte), iconv_character(converter, byte)) << "code " << code;
    }
    iconv_close(converter);
    // Printed: 32 to 126, and 128 or 160 to 255 (ASCII's upper half as blanks).
    const bool from_128 = c.code_page[0] == 'C' && c.code_page[1] == 'P';
    EXPECT_EQ(printed, 95 + (from_128 ? 128 : 96));
  }
  EXPECT_EQ(symbol_set_named(99, 'Q'), std::nullopt);
}

}  // namespace
}  // namespace lpt2pdf
