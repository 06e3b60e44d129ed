/*
 * Checks the conversion between UTF-8 and code page 852 in both directions, and the decoder that
 * takes UTF-8 one byte at a time. The literals and the glyph names are compared by the compiler,
 * so a wrong byte there stops the build before a test can run. The run-time tests take the upper
 * 128 codes, first against the conversion's own inverse and then against a separate converter. The
 * decoder's tests all go through decode(), which feeds the bytes singly and then calls finish().
 */
#include "console/text/cp852.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "support/code_page.h"

namespace con {
namespace {

// The letters the programs write and the glyphs they draw with, made at build time.
static_assert("áéíóöőúüű"_cp852 == "\xA0\x82\xA1\xA2\x94\x8B\xA3\x81\xFB");
static_assert("ÁÉÍÓÖŐÚÜŰ"_cp852 == "\xB5\x90\xD6\xE0\x99\x8A\xE9\x9A\xEB");
static_assert("░▒▓█■"_cp852 == "\xB0\xB1\xB2\xDB\xFE");
static_assert("╔═╗║╚╝╠╣"_cp852 == "\xC9\xCD\xBB\xBA\xC8\xBC\xCC\xB9");

// The drawing glyphs' names show what they name.
static_assert(kCp852Glyphs[kLightShade] == U'░' && kCp852Glyphs[kMediumShade] == U'▒' &&
              kCp852Glyphs[kDarkShade] == U'▓' && kCp852Glyphs[kFullBlock] == U'█' &&
              kCp852Glyphs[kSquare] == U'■');
static_assert(kCp852Glyphs[kFrameHorizontal] == U'═' && kCp852Glyphs[kFrameVertical] == U'║' &&
              kCp852Glyphs[kFrameTopLeft] == U'╔' && kCp852Glyphs[kFrameTopRight] == U'╗' &&
              kCp852Glyphs[kFrameBottomLeft] == U'╚' && kCp852Glyphs[kFrameBottomRight] == U'╝' &&
              kCp852Glyphs[kFrameLeftJoin] == U'╠' && kCp852Glyphs[kFrameRightJoin] == U'╣');
// The literal's length comes from the array and not from a terminator, so a zero byte inside the
// text is kept.
static_assert(""_cp852.empty() && "a\0b"_cp852.size() == 3);

// This shows that no two upper codes share a letter, but two letters swapped in the table would
// still come back; the comparison with the outside converter below covers that.
TEST(Cp852, EveryUpperByteComesBackFromItsLetter) {
  for (int code = 128; code < 256; ++code) {
    std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(to_cp852(to_utf8(byte)), byte) << code;
  }
}

TEST(Cp852, EveryUpperByteIsIconvsLetter) {
  const con::testing::CodePage cp852("CP852");
  // An ASSERT, since without the converter each of the 128 comparisons after it would be
  // meaningless.
  ASSERT_TRUE(cp852.known()) << "no CP852 converter";
  for (int code = 128; code < 256; ++code) {
    EXPECT_EQ(glyph_of(static_cast<uint8_t>(code)), cp852.character(static_cast<uint8_t>(code)))
        << "code " << code;
  }
}

TEST(Cp852, RunTimeTextMatchesTheLiteralAndMarksMissingLetters) {
  EXPECT_EQ(to_cp852("Árvíztűrő tükörfúrógép"), "Árvíztűrő tükörfúrógép"_cp852);
  // One question mark stands for one missing character, not for one byte: õ takes two bytes in
  // UTF-8 and € takes three, yet the result has two marks.
  EXPECT_EQ(to_cp852("õ€"), "??");
}

constexpr char32_t kBad = Utf8Decoder::kInvalid;

// One byte can give no code point, or more than one when it breaks a sequence and also begins or
// forms the next. finish() is needed because a sequence cut short by the end of the text has no
// later byte to reveal it.
std::vector<char32_t> decode(std::string_view bytes) {
  std::vector<char32_t> points;
  auto emit = [&points](char32_t cp) { points.push_back(cp); };
  Utf8Decoder decoder;
  for (char ch : bytes) decoder.add(static_cast<uint8_t>(ch), emit);
  decoder.finish(emit);
  return points;
}

// A broken sequence gives one kBad for the bytes that could still have begun a character: E2 82
// gives one. A byte that cannot follow its lead is judged afresh, so E0 9F BF gives three: 9F may
// not follow E0, and neither 9F nor BF can begin a character. The byte that breaks a sequence is
// not lost, as the c after E2 82 shows.
TEST(Utf8Decoder, Table) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::vector<char32_t> points;
  } cases[] = {
      {"ASCII", "aZ", {'a', 'Z'}},
      {"two bytes", "\xc3\xa1", {0xE1}},
      {"three bytes", "\xe2\x82\xac", {0x20AC}},
      {"four bytes", "\xf0\x9f\x98\x80", {0x1F600}},
      {"lowest of three bytes", "\xe0\xa0\x80", {0x800}},
      {"highest code point", "\xf4\x8f\xbf\xbf", {0x10FFFF}},
      {"cut short in the middle",
       "ab\xe2\x82"
       "cd",
       {'a', 'b', kBad, 'c', 'd'}},
      {"cut short at the end", "a\xe2\x82", {'a', kBad}},
      {"cut short by a new lead byte", "\xc3\xc3\xa1", {kBad, 0xE1}},
      {"stray follower",
       "\x80"
       "a",
       {kBad, 'a'}},
      {"stray Latin-2 letter",
       "\xe1"
       "b",
       {kBad, 'b'}},
      {"overlong NUL", std::string_view("\xc0\x80x", 3), {kBad, kBad, 'x'}},
      {"overlong two bytes", "\xc1\xbf", {kBad, kBad}},
      {"overlong three bytes", "\xe0\x9f\xbf", {kBad, kBad, kBad}},
      {"overlong four bytes", "\xf0\x8f\xbf\xbf", {kBad, kBad, kBad, kBad}},
      {"surrogate", "\xed\xa0\x80", {kBad, kBad, kBad}},
      {"past U+10FFFF", "\xf4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"never a lead byte",
       "\xf5\xff"
       "a",
       {kBad, kBad, 'a'}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.points) << c.name;
}

// The two bytes E2 82 become a single mark, and so does a lone lead byte at the very end.
TEST(Utf8Decoder, StreamsShowABreakAsOneQuestionMark) {
  EXPECT_EQ(to_cp852("ab\xe2\x82"
                     "cd"),
            "ab?cd");
  EXPECT_EQ(to_cp852("árvíz\xe2"), "árvíz?"_cp852);
}

}  // namespace
}  // namespace con
