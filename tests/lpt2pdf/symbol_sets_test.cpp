// The printer's symbol sets beside the C library's converters for the same code pages.
#include "lpt2pdf/symbol_sets.h"

#include <gtest/gtest.h>

#include "support/code_page.h"

namespace lpt2pdf {
namespace {

// Each set is first looked up by its number and letter, then compared byte by byte with the
// converter for its code page. Since prints chooses the bytes compared, the final count is what
// catches a set that leaves codes out.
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
    // A failed ASSERT ends the whole test, so the sets after this one go unchecked.
    ASSERT_EQ(symbol_set_named(c.number, c.letter), c.set);
    const con::testing::CodePage code_page(c.code_page);
    ASSERT_TRUE(code_page.known()) << "no converter";
    int printed = 0;
    for (int code = 0; code <= 255; ++code) {
      const auto byte = static_cast<uint8_t>(code);
      if (!prints(c.set, byte)) continue;
      ++printed;
      EXPECT_EQ(to_unicode(c.set, byte), code_page.character(byte)) << "code " << code;
    }
    // Printed: 32 to 126, and 128 or 160 to 255 (ASCII's upper half as blanks).
    const bool from_128 = c.code_page[0] == 'C' && c.code_page[1] == 'P';
    // 32 to 126 makes 95 codes, 128 to 255 makes 128 and 160 to 255 makes 96: 223 for the CP
    // pages, 191 for the others.
    EXPECT_EQ(printed, 95 + (from_128 ? 128 : 96));
  }
  // An unknown number and letter give no set at all, not a default one.
  EXPECT_EQ(symbol_set_named(99, 'Q'), std::nullopt);
}

}  // namespace
}  // namespace lpt2pdf
