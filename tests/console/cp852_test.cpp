// UTF-8 at the host's edge: a broken sequence loses only its own bytes.
#include "console/cp852.h"

#include <gtest/gtest.h>

#include <vector>

namespace con {
namespace {

constexpr char32_t kBad = Utf8Decoder::kInvalid;

std::vector<char32_t> decode(std::string_view bytes) {
  std::vector<char32_t> points;
  auto emit = [&points](char32_t cp) { points.push_back(cp); };
  Utf8Decoder decoder;
  for (char ch : bytes) decoder.add(static_cast<uint8_t>(ch), emit);
  decoder.finish(emit);
  return points;
}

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

TEST(Utf8Decoder, StreamsShowABreakAsOneQuestionMark) {
  EXPECT_EQ(cp852("ab\xe2\x82"
                  "cd"),
            "ab?cd");
  EXPECT_EQ(cp852("árvíz\xe2"), cp852("árvíz") + "?");
}

}  // namespace
}  // namespace con
