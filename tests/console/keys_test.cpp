// The key decoder: terminal bytes and the time they came in, PC key codes out.
#include "console/keys/keys.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace con {
namespace {

// Typed and pasted codes go to separate lists, so a test can tell which way a key came; the order
// between the two lists is not kept.
struct Collect : KeySink {
  void push_key(uint8_t code) override { keys.push_back(code); }
  void push_pasted_key(uint8_t code) override { pasted.push_back(code); }
  void push_break() override { ++breaks; }
  // Held as int, not uint8_t, so the lists compare with plain number literals and a failed check
  // prints numbers rather than characters.
  std::vector<int> keys;
  std::vector<int> pasted;
  int breaks = 0;
};

constexpr int64_t kMs = kMicrosecondsPerMs;

// Feeds everything as one read at time 0, then lets a second pass, far beyond the 50 ms escape
// wait, so an ESC still pending at the end comes out as 27. Only typed keys are returned: pasted
// keys and breaks would go unnoticed here.
std::vector<int> decode(std::string_view bytes, int64_t settle_us = 1000 * kMs) {
  KeyDecoder decoder;
  Collect out;
  decoder.feed(bytes, 0, out);
  decoder.expire(settle_us, out);
  return out.keys;
}

// An extended key is two codes, a 0 and then its scan code, so {0, 72} is one key press, while a
// plain key is a single code. Many cases end in an ordinary letter: it must come out alone, which
// shows that the sequence before it was swallowed to its last byte and no further.
TEST(KeyDecoder, Table) {
  struct Case {
    const char* name;
    // A std::string rather than a char pointer, because the Ctrl-@ case holds a NUL byte and needs
    // its length given.
    std::string bytes;
    std::vector<int> keys;
  } cases[] = {
      {"printable", "aZ9 ~", {'a', 'Z', '9', ' ', '~'}},
      {"enter", "\r", {13}},
      {"backspace as DEL", "\x7f", {8}},
      {"backspace as BS", "\x08", {8}},
      {"tab", "\t", {9}},
      {"Hungarian letters", "áéőű", {160, 130, 139, 251}},
      {"capital double acute", "ŐŰ", {138, 235}},
      {"letter outside the code page", "€ñ", {}},
      {"broken UTF-8 loses only itself", "\xc3\x41", {'A'}},
      {"stray Latin-2 byte",
       "\xe1"
       "b",
       {'b'}},
      {"overlong NUL is no extended key", "\xc0\x80x", {'x'}},
      {"up CSI", "\x1b[A", {0, 72}},
      {"down SS3", "\x1bOB", {0, 80}},
      {"SS3 with modifiers", "\x1bO5A\x1bO1;3Dq", {0, 141, 0, 155, 'q'}},
      {"Ctrl-@", std::string("\0x", 2), {0, 3, 'x'}},
      {"escape inside a sequence", "\x1b[1\x1b[A", {0, 72}},
      {"arrows with Ctrl",
       "\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C",
       {0, 141, 0, 145, 0, 115, 0, 116}},
      {"arrows with Alt", "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C", {0, 152, 0, 160, 0, 155, 0, 157}},
      {"Home End PgUp PgDn with Ctrl",
       "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       {0, 119, 0, 117, 0, 132, 0, 118}},
      {"Home End PgUp PgDn with Alt",
       "\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~",
       {0, 151, 0, 159, 0, 153, 0, 161}},
      {"Alt wins over Ctrl; Meta is Alt", "\x1b[1;7A\x1b[1;9A", {0, 152, 0, 152}},
      {"Shift stays the plain key", "\x1b[1;2D\x1b[1;2H\x1b[5;2~", {0, 75, 0, 71, 0, 73}},
      {"no other code for Ctrl-Delete", "\x1b[3;5~", {0, 83}},
      {"rxvt arrows with Ctrl and Shift", "\x1bOc\x1b[a", {0, 116, 0, 72}},
      {"rxvt Home and PgDn with Ctrl, End with Shift",
       "\x1b[7^\x1b[6^\x1b[8$x",
       {0, 119, 0, 118, 0, 79, 'x'}},
      {"home end", "\x1b[H\x1b[F\x1bOH\x1b[1~\x1b[4~", {0, 71, 0, 79, 0, 71, 0, 71, 0, 79}},
      {"insert delete", "\x1b[2~\x1b[3~", {0, 82, 0, 83}},
      {"page up down", "\x1b[5~\x1b[6~", {0, 73, 0, 81}},
      {"F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 59, 0, 60, 0, 61, 0, 62}},
      {"F5 to F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {0, 63, 0, 64, 0, 65, 0, 66, 0, 67, 0, 68}},
      {"F1 with Shift", "\x1b[1;2P", {0, 59}},
      {"console F1", "\x1b[[A", {0, 59}},
      {"F12 has no PC code", "\x1b[24~", {}},
      {"unknown CSI dropped whole", "\x1b[99;99zq", {'q'}},
      {"mouse report dropped", "\x1b[<0;10;5Mx", {'x'}},
      {"X10 mouse report dropped whole", "\x1b[M !!x\x1b[M\x20\xff\xc3y", {'x', 'y'}},
      {"OSC to BEL dropped", "\x1b]11;rgb:0000/0000/0000\x07x", {'x'}},
      {"OSC to ST dropped", "\x1b]11;rgb:0/0/0\x1b\\x", {'x'}},
      {"DCS dropped", "\x1bP1$r0m\x1b\\x", {'x'}},
      {"APC, PM and SOS dropped whole",
       "\x1b_Gi=1;OK\x1b\\a\x1b^note\x07"
       "b\x1bXs\x1b\\c",
       {'a', 'b', 'c'}},
      {"st's Delete and Insert; F1 with modifiers stays F1",
       "\x1b[P\x1b[4h\x1b[1;5P",
       {0, 83, 0, 82, 0, 59}},
      {"a string cut short by a key", "\x1b]11;rg\x1b[Ax", {0, 72, 'x'}},
      {"escape and a key in one read are both keys",
       "\x1bxy\x1b\x1bő\x1b\r",
       {27, 'x', 'y', 27, 27, 139, 27, 13}},
      {"lone escape after the wait", "\x1b", {27}},
      {"two escapes", "\x1b\x1b", {27, 27}},
      {"three escapes", "\x1b\x1b\x1b", {27, 27, 27}},
      {"rxvt Alt with arrows and PgUp",
       "\x1b\x1b[A\x1b\x1bOD\x1b\x1b[5~",
       {0, 152, 0, 155, 0, 153}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

// The terminal's answer about its cursor shape is no key, and is kept; other answers are not.
TEST(KeyDecoder, TheCursorShapeAnswerIsKept) {
  // Each case ends in an x that must be the only key, so the answer is consumed whole whether or
  // not its value is kept.
  struct Case {
    const char* bytes;
    std::optional<int> style;
  } cases[] = {{"\x1bP1$r2 q\x1b\\x", 2},
               {"\x1bP0$r\x1b\\x", std::nullopt},      // "no such setting"
               {"\x1bP1$r0m\x1b\\x", std::nullopt},    // another setting's answer
               {"\x1b]1$r2 q\x1b\\x", std::nullopt}};  // no DCS
  for (const Case& c : cases) {
    KeyDecoder decoder;
    Collect out;
    decoder.feed(c.bytes, 0, out);
    EXPECT_EQ(decoder.reported_cursor_style(), c.style) << c.bytes;
    EXPECT_EQ(out.keys, std::vector<int>{'x'}) << c.bytes;
  }
}

// Time is an argument, so the test needs no sleeping. An ESC read at 1000 ms sets the deadline to
// 1050 ms: one microsecond earlier nothing comes out, at the deadline itself the key does, and
// then no deadline is left.
TEST(KeyDecoder, EscapeComesAfterFiftyMilliseconds) {
  KeyDecoder decoder;
  Collect out;
  decoder.feed("\x1b", 1000 * kMs, out);
  EXPECT_EQ(decoder.deadline(), 1050 * kMs);
  decoder.expire(1050 * kMs - 1, out);
  EXPECT_TRUE(out.keys.empty());
  decoder.expire(1050 * kMs, out);
  EXPECT_EQ(out.keys, std::vector<int>{27});
  EXPECT_FALSE(decoder.deadline());
}

// No expire() call comes between the reads, so feed() itself must settle the overdue ESC before it
// looks at the new bytes. If it did not, ESC ESC [ A would read as rxvt's Alt with the up arrow,
// {0, 152} in the table above.
TEST(KeyDecoder, EscapeThenAnArrowAfterTheWaitAreTwoKeys) {
  KeyDecoder decoder;
  Collect out;
  decoder.feed("\x1b", 0, out);
  decoder.feed("\x1b[A", KeyDecoder::kEscapeWaitUs, out);
  EXPECT_EQ(out.keys, (std::vector<int>{27, 0, 72}));
}

// The reads come at 0, 10 and 20 ms, within the escape wait, and must give the same 141 for Ctrl
// with the up arrow as one read does.
TEST(KeyDecoder, SequenceSplitAcrossReadsStaysWhole) {
  KeyDecoder decoder;
  Collect out;
  decoder.feed("\x1b[", 0, out);
  decoder.feed("1;5", 10 * kMs, out);
  decoder.feed("A", 20 * kMs, out);
  EXPECT_EQ(out.keys, (std::vector<int>{0, 141}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedNotLeaked) {
  KeyDecoder decoder;
  Collect out;
  decoder.feed("\x1b[12", 0, out);
  decoder.expire(100 * kMs, out);
  // The wait has run out, so this 3 starts afresh as a typed key; it must neither continue the
  // dropped "12" nor bring those digits back.
  decoder.feed("3", 100 * kMs, out);
  EXPECT_EQ(out.keys, std::vector<int>{'3'});
}

// The markers ESC [ 200 ~ and ESC [ 201 ~ give no codes themselves; they only switch where keys
// go. Between them the decoding is the same, so the arrow still becomes 0, 72, but in the pasted
// list.
TEST(KeyDecoder, ABracketedPasteComesAsPastedKeys) {
  KeyDecoder decoder;
  Collect out;
  decoder.feed("a\x1b[200~", 0, out);
  decoder.feed("xő\r\x1b[A", 5 * kMs, out);  // a paste may come in several reads
  decoder.feed("\x1b[201~b", 10 * kMs, out);
  EXPECT_EQ(out.keys, (std::vector<int>{'a', 'b'}));
  EXPECT_EQ(out.pasted, (std::vector<int>{'x', 139, 13, 0, 72})) << "code page 852, as typed";
}

// The limit counts keys, not codes: fifteen extended keys are thirty codes. The second argument of
// push() tells whether the key was pasted.
TEST(TypeAhead, HoldsFifteenTypedKeysAnExtendedOneOnceAndEveryPastedOne) {
  TypeAhead buffer;
  // Forty two-code keys go in and the last twenty-five must be lost with both their codes; a 0
  // kept without its 77 would pair up with the wrong code later.
  for (int i = 0; i < 40; ++i) buffer.push(0, false), buffer.push(77, false);
  buffer.push('t', false);  // full: dropped
  std::vector<int> codes;
  auto take = [&] {
    codes.push_back(buffer.front());
    buffer.pop();
  };
  take();
  buffer.push('u', false);  // the half-taken key still holds its place
  take();
  buffer.push(0, false), buffer.push(72, false);  // now there is room for one
  // The 0, 72 just pushed filled the fifteenth place again, yet both pasted keys must get in.
  buffer.push('p', true);
  buffer.push('a', true);
  while (!buffer.empty()) take();
  std::vector<int> want;
  // All fifteen pairs are expected, since the first one was also collected, by the two separate
  // take() calls.
  for (int i = 0; i < 15; ++i) want.insert(want.end(), {0, 77});
  want.insert(want.end(), {0, 72, 'p', 'a'});
  EXPECT_EQ(codes, want);
}

TEST(KeyDecoder, CtrlCIsABreakNotAKey) {
  Collect out;
  KeyDecoder decoder;
  decoder.feed("a\x03", 0, out);
  EXPECT_EQ(out.keys, std::vector<int>{'a'});
  EXPECT_EQ(out.breaks, 1);
}

// Whatever the bytes, every sequence that starts with ESC and is not a key disappears whole:
// no ESC code without a wait, and no half sequence turned into letters.
TEST(KeyDecoder, RandomStreamsNeverLeakEscapes) {
  // A fixed seed and a plain remainder, rather than a library distribution, give the same streams
  // on every run and platform.
  std::mt19937 random(12345);
  // There is no NUL among these bytes, so the pair 0, 3 of Ctrl-@ cannot arise and a 0 in the
  // output has to open an extended key from 59 to 161.
  const std::string alphabet = "\x1b[O;0123456789~ABCDHPQRSzq<M]\x07\\^$a\x7f\xc3\xa1";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    int length = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
    KeyDecoder decoder;
    Collect out;
    int64_t now = 0;
    // One byte per read splits sequences at every possible point. At 1 ms apart, 24 bytes at most
    // stay under the 50 ms wait, so no wait runs out midway.
    for (char ch : bytes) decoder.feed(std::string_view(&ch, 1), now += kMs, out);
    decoder.expire(now + 1000 * kMs, out);
    EXPECT_FALSE(decoder.deadline());
    for (size_t i = 0; i + 1 < out.keys.size(); ++i) {
      if (out.keys[i] == 0) {
        EXPECT_TRUE(out.keys[i + 1] >= 59 && out.keys[i + 1] <= 161) << bytes;
        // Steps over the scan code, so that the next round starts at the beginning of a key.
        ++i;
      }
    }
  }
}

}  // namespace
}  // namespace con
