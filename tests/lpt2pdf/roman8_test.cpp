// The printer's symbol set beside the C library's own Roman-8 converter.
#include "lpt2pdf/roman8.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace lpt2pdf {
namespace {

// What iconv makes of one Roman-8 byte; 0 when it has no character for it.
char32_t iconv_roman8(iconv_t converter, uint8_t code) {
  char in = static_cast<char>(code);
  char32_t out = 0;
  char* in_at = &in;
  char* out_at = reinterpret_cast<char*>(&out);
  size_t in_left = 1, out_left = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1)) return 0;
  return out;
}

TEST(Roman8, EveryPrintedCodeIsIconvsCharacter) {
  iconv_t converter = iconv_open("UTF-32LE", "ROMAN8");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "no ROMAN8 converter";
  for (int code = ' '; code <= 255; ++code) {
    if (code >= 127 && code < kFirstUpperCode) continue;  // control codes to the printer
    EXPECT_EQ(roman8_to_unicode(static_cast<uint8_t>(code)),
              iconv_roman8(converter, static_cast<uint8_t>(code)))
        << "code " << code;
  }
  iconv_close(converter);
}

}  // namespace
}  // namespace lpt2pdf
