// The music keyboard through the virtual-time back end. A run ends on a final key 9, whose menu
// waits for a choice; what the keyboard screen showed before is read from the recorded frames.
#include "piano/piano.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen/render.h"
#include "console/text/cp852.h"
#include "support/virtual_run.h"

namespace piano {
namespace {

using con::testing::RunResult;
using con::testing::ToneEvent;
using con::testing::VirtualRun;

constexpr uint8_t kGrey = 0x07;
constexpr uint8_t kBlinkingGrey = 0x87;
const std::string kWarning = "Héééééééj!!";
const std::string kBlankNoteRow(34, ' ');

// The screen as the user saw it at `ms`: the last frame presented by then.
const con::Screen& screen_at(const VirtualRun& run, int64_t ms) {
  const con::Screen* seen = nullptr;
  for (const con::testing::Frame& frame : run.frames()) {
    if (frame.at_ms <= ms) seen = &frame.screen;
  }
  EXPECT_NE(seen, nullptr) << "no frame by " << ms << " ms";
  return seen ? *seen : run.screen();
}

std::string text_at(const con::Screen& screen, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    con::append_utf8(text, con::cell_glyph(screen.at(c, row).code));
  return text;
}

bool shows_warning(const con::Screen& screen) {
  return text_at(screen, 7, 20, 11) == kWarning;
}

// Keys at time 0 and the closing 9 at `end_ms`, frames recorded.
RunResult run_until_menu(VirtualRun& run, int64_t end_ms) {
  run.record_frames().at(end_ms).key('9');
  return run.run(piano_main);
}

TEST(Piano, KeyboardScreen) {
  VirtualRun run;
  EXPECT_TRUE(run_until_menu(run, 100).stalled);
  const con::Screen& screen = screen_at(run, 0);
  EXPECT_EQ(text_at(screen, 25, 10, 14), "ZENÉLŐ PROGRAM");
  EXPECT_EQ(screen.at(25, 10).attr, 10);
  EXPECT_EQ(text_at(screen, 10, 15, 48), "gombok:1,2,3,4,5,6,7,8    ,beállítások,kilépés:9");
  EXPECT_EQ(screen.at(57, 15).attr, 12);
  EXPECT_EQ(text_at(screen, 1, 17, 80), std::string(80, ' '));
  EXPECT_EQ(screen.attribute(), 12);  // the key line's colour stays current
}

TEST(Piano, EachKeyPlaysItsNoteWithItsSyllableForTheNoteLength) {
  struct Case {
    uint8_t key;
    const char* syllable;
    int hz;
    int column;
  } cases[] = {{'1', "DÓ", 261, 10}, {'2', "RÉ", 296, 13},  {'3', "MÍ", 333, 16},
               {'4', "FÁ", 352, 19}, {'5', "SZÓ", 396, 22}, {'6', "LÁ", 440, 26},
               {'7', "TI", 498, 29}, {'8', "DÓ'", 523, 32}};
  VirtualRun run;
  std::vector<ToneEvent> expected;
  for (int i = 0; i < 8; ++i) {
    const int64_t at = 1000 * (i + 1);
    run.at(at).key(cases[i].key);
    expected.push_back({at, cases[i].hz});
    expected.push_back({at + 500, 0});
  }
  run_until_menu(run, 9000);
  EXPECT_EQ(run.tones(), expected);
  for (int i = 0; i < 8; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.syllable);
    const int64_t at = 1000 * (i + 1);
    const con::Screen& playing = screen_at(run, at);
    std::string row(kBlankNoteRow);
    std::string syllable = con::to_cp852(c.syllable);
    row.replace(static_cast<size_t>(c.column - 10), syllable.size(), syllable);
    EXPECT_EQ(text_at(playing, 10, 17, 34), con::to_utf8(row));
    EXPECT_EQ(playing.at(c.column, 17).attr, kGrey);
    EXPECT_EQ(text_at(screen_at(run, at + 500), 10, 17, 34), kBlankNoteRow);
  }
}

TEST(Piano, OtherKeysAreSilentAndAScanCodeOfADigitPlaysIt) {
  VirtualRun run;
  run.key('0').key('a').key(' ').extended(con::kScanUp).extended(con::kScanLeft);
  run.at(1000).extended(50);  // scan code 50 is the code of '2'
  run_until_menu(run, 3000);
  EXPECT_EQ(run.tones(), (std::vector<ToneEvent>{{1000, 296}, {1500, 0}}));
  const con::Screen& before = screen_at(run, 999);
  EXPECT_EQ(text_at(before, 1, 17, 80), std::string(80, ' '));
  EXPECT_EQ(text_at(screen_at(run, 1000), 13, 17, 2), "RÉ");
}

TEST(Piano, TenWaitingKeysWriteTheWarningOnceUntilPassOneHundredBlanksIt) {
  VirtualRun run;
  // Ten characters on passes 1 to 10: four arrows are two each.
  for (int i = 0; i < 4; ++i) run.extended(con::kScanUp);
  run.key('x').key('0');
  run.key('1');  // pass 11: a note, while the warning stands
  for (int pass = 12; pass <= 101; ++pass) run.key('a');
  run_until_menu(run, 2000);

  const con::Screen& during_note = screen_at(run, 0);
  EXPECT_EQ(text_at(during_note, 10, 17, 2), "DÓ");
  EXPECT_TRUE(shows_warning(during_note));
  EXPECT_EQ(during_note.at(7, 20).attr, kBlinkingGrey);
  // Pass 100 blanked it, and the keys after the tenth did not write it again.
  for (int64_t ms : {500, 1999})
    EXPECT_EQ(text_at(screen_at(run, ms), 7, 20, 16), std::string(16, ' '));
}

TEST(Piano, APassWithoutAKeyStartsTheRunOver) {
  VirtualRun run;
  for (int i = 0; i < 9; ++i) run.key('a');
  run.at(100);
  for (int i = 0; i < 8; ++i) run.key('a');
  run.key('1');
  run_until_menu(run, 2000);
  for (const con::testing::Frame& frame : run.frames()) {
    EXPECT_FALSE(shows_warning(frame.screen)) << "at " << frame.at_ms << " ms";
  }
}

TEST(Piano, KeysHeldDownPlayBackToBackAndTheWarningGoesWithinASecondAfterThem) {
  VirtualRun run;
  run.at(3000);
  for (int i = 0; i < 12; ++i) run.key('3');
  run_until_menu(run, 12000);
  ASSERT_EQ(run.tones().size(), 24u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(run.tones()[2 * i], (ToneEvent{3000 + 500 * i, 333}));
    EXPECT_EQ(run.tones()[2 * i + 1], (ToneEvent{3500 + 500 * i, 0}));
  }
  EXPECT_FALSE(shows_warning(screen_at(run, 7999)));
  EXPECT_TRUE(shows_warning(screen_at(run, 8000)));    // from the tenth note's end
  EXPECT_TRUE(shows_warning(screen_at(run, 9000)));    // through the last two
  EXPECT_FALSE(shows_warning(screen_at(run, 10100)));  // the loop's round, about a second
}

TEST(Piano, MenuBackKeepsTheLengthAndKeyNineThenPausesSilently) {
  VirtualRun run;
  run.record_frames().key('9').key('x').key('0').at(10).key('3').at(100).key('1');
  run.at(3000).key('9');
  EXPECT_TRUE(run.run(piano_main).stalled);
  const con::Screen& menu = screen_at(run, 9);
  EXPECT_EQ(text_at(menu, 10, 10, 20), "Melyiket választod ?");
  EXPECT_EQ(text_at(menu, 10, 11, 21), "Nyomj megegy gombot..");
  EXPECT_EQ(text_at(menu, 13, 13, 13), "1:  beállítás");
  EXPECT_EQ(text_at(menu, 13, 14, 11), "2:  kilépés");
  EXPECT_EQ(text_at(menu, 13, 15, 17), "3:  vissza(mégse)");
  EXPECT_EQ(menu.at(10, 10).attr, kGrey);
  EXPECT_EQ(text_at(screen_at(run, 10), 25, 10, 14), "ZENÉLŐ PROGRAM");
  // Key 9 reaches play_note after its menu: a silent note length before key 1 is read.
  EXPECT_EQ(run.tones(), (std::vector<ToneEvent>{{510, 0}, {510, 261}, {1010, 0}}));
}

TEST(Piano, NoteLengthDialogTakesOnlyThirtyOneToNineHundredNinetyNine) {
  struct Case {
    const char* typed;
    int64_t length;
  } cases[] = {
      {"31", 31},    {"999", 999}, {"30", 500},    {"1000", 500},
      {"0", 500},    {"-40", 500}, {"65636", 100},  // 100 + 65,536: read as a 16-bit number
      {"\r 77", 77},                                // an empty line does not end the entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    VirtualRun run;
    run.record_frames().key('9').key('1').type(c.typed).key(con::kKeyEnter).key('8');
    run.at(5000).key('9');
    EXPECT_TRUE(run.run(piano_main).stalled);
    const int64_t l = c.length;
    EXPECT_EQ(run.tones(), (std::vector<ToneEvent>{{l, 0}, {l, 523}, {2 * l, 0}}));
  }
}

TEST(Piano, NoteLengthDialogScreen) {
  VirtualRun run;
  run.record_frames().key('9').key('1').type("250");
  EXPECT_TRUE(run.run(piano_main).stalled);
  EXPECT_EQ(run.text_at(10, 10, 44), "Mekkora legyen a késleltetési idő? 30<x<1000");
  EXPECT_EQ(run.text_at(10, 12, 3), "250");
  EXPECT_EQ(run.attr_at(10, 12), kGrey);
}

TEST(Piano, AWordThatIsNoNumberStopsWithError106) {
  VirtualRun run;
  run.key('9').key('1').type("sok").key(con::kKeyEnter);
  EXPECT_EQ(run.run(piano_main).exit_code, 106);
}

TEST(Piano, MenuExitSilencesClearsAndEndsWithZero) {
  VirtualRun run;
  run.key('5').key('9').key('2');
  RunResult r = run.run(piano_main);
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_FALSE(run.tones().empty());
  EXPECT_EQ(run.tones().back().hz, 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.row_text(row), std::string(80, ' ')) << row;
}

}  // namespace
}  // namespace piano
