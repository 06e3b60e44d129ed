#include "console/cp852.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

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
static_assert(""_cp852.empty() && "a\0b"_cp852.size() == 3);

TEST(Cp852, EveryUpperByteComesBackFromItsLetter) {
  for (int code = 128; code < 256; ++code) {
    std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(to_cp852(to_utf8(byte)), byte) << code;
  }
}

TEST(Cp852, RunTimeTextMatchesTheLiteralAndMarksMissingLetters) {
  EXPECT_EQ(to_cp852("Árvíztűrő tükörfúrógép"), "Árvíztűrő tükörfúrógép"_cp852);
  EXPECT_EQ(to_cp852("õ€"), "??");
}

}  // namespace
}  // namespace con
