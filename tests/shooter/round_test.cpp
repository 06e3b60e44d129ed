// A level's passes through whole virtual runs: the first pass, the keys, the counters, the pause.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game_script.h"
#include "shooter/shooter.h"

namespace shooter {
namespace {

using con::kKeyEnter;
using con::kKeyEscape;
using con::kKeySpace;
using con::kScanLeft;
using con::kScanRight;
using testing::count_tone;
using testing::idle;
using testing::kBlinkingGreyOnBlack;
using testing::kBrownOnBlack;
using testing::kWhiteOnBlack;
using testing::move;
using testing::shoot;
using testing::VirtualRun;
using testing::win_level;

constexpr int kFirstShotTone = 590;  // level 1, row 18

std::string row(std::string_view first, std::string_view fill, std::string_view last) {
  std::string s(first);
  for (int i = 0; i < 78; ++i) s += fill;
  return s + std::string(last);
}

const con::Screen& first_playfield_frame(const VirtualRun& run) {
  for (const auto& frame : run.frames()) {
    if (frame.screen.at(1, 1).code == con::kFrameTopLeft) return frame.screen;
  }
  throw std::runtime_error("no playfield");
}

TEST(Round, FirstPassDrawsThePlayfieldThenPlaysTheTuneThenShowsAmmunition) {
  VirtualRun run;
  run.record_frames();
  run.key(kKeyEnter).key(kKeySpace);  // the pause holds the first pass
  EXPECT_TRUE(run.run(shooter_main).stalled);

  EXPECT_EQ(run.row_text(1), row("╔", "═", "╗"));
  for (int r : {2, 20, 22, 23}) EXPECT_EQ(run.text_at(1, r, 1) + run.text_at(80, r, 1), "║║") << r;
  EXPECT_EQ(run.row_text(21), row("╠", "═", "╣"));
  EXPECT_EQ(run.row_text(24), row("╚", "═", "╝"));
  EXPECT_EQ(run.row_text(25), std::string(80, ' '));
  EXPECT_EQ(run.attr_at(1, 1), kWhiteOnBlack);

  EXPECT_EQ(run.text_at(2, 23, 7), "LÖVEDÉK");
  EXPECT_EQ(run.text_at(11, 23, 7), "1.PÁLYA");
  EXPECT_EQ(run.text_at(22, 22, 20), "MOZGÁS,LÖVÉS: NYILAK");
  EXPECT_EQ(run.text_at(22, 23, 25), "KILÉPÉS:ESC, SZÜNET:SPACE");
  EXPECT_EQ(run.text_at(60, 22, 8), "PONTSZÁM");
  EXPECT_EQ(run.text_at(63, 23, 2), "0 ");
  for (auto [c, r] : {std::pair{2, 23}, {11, 23}, {22, 22}, {22, 23}, {60, 22}, {63, 23}}) {
    EXPECT_EQ(run.attr_at(c, r), kBrownOnBlack) << c << "," << r;
  }

  // Cannon at 30 in light blue, ring at 40, three shots in hand.
  EXPECT_EQ(run.text_at(28, 19, 5), "  █  ");
  EXPECT_EQ(run.text_at(28, 20, 5), " ███ ");
  EXPECT_EQ(run.attr_at(30, 19), 0x09);
  EXPECT_EQ(run.text_at(38, 3, 5), " ███ ");
  EXPECT_EQ(run.text_at(38, 4, 5), " █ █ ");
  EXPECT_EQ(run.text_at(4, 22, 3), "▓▓▓");
  EXPECT_EQ(run.attr_at(4, 22), kWhiteOnBlack);

  // The tune sounds while cannon and target stand and the gauge is not yet drawn.
  const con::Screen& during_tune = first_playfield_frame(run);
  EXPECT_EQ(during_tune.at(30, 19).code, con::kFullBlock);
  EXPECT_EQ(during_tune.at(40, 3).code, con::kFullBlock);
  EXPECT_EQ(during_tune.at(4, 22).code, ' ');
  EXPECT_EQ(run.tones().front(), (con::testing::ToneEvent{0, 262}));
}

// The stalled pause of pass `pass` of level 1, after `keys` in the passes before it.
template <typename Keys>
void pause_in_pass(VirtualRun& run, Keys keys) {
  run.key(kKeyEnter);
  keys(run);
  run.key(kKeySpace);
  ASSERT_TRUE(run.run(shooter_main).stalled);
}

struct MoveCase {
  uint8_t scan;
  int presses;
  int column;  // where the cannon stands afterwards
  int beep_hz;
};

class CannonMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CannonMove, OneColumnPerPassWithABeepEvenAtTheLimit) {
  const MoveCase& c = GetParam();
  VirtualRun run;
  pause_in_pass(run, [&](VirtualRun& r) { move(r, c.scan, c.presses); });
  const int k = c.column;
  EXPECT_EQ(run.text_at(k - 2, 19, 5), "  █  ");
  EXPECT_EQ(run.text_at(k - 2, 20, 5), " ███ ");
  EXPECT_EQ(run.text_at(1, 20, 1), "║");
  EXPECT_EQ(run.text_at(80, 20, 1), "║");
  EXPECT_EQ(count_tone(run, c.beep_hz), c.presses);
}

INSTANTIATE_TEST_SUITE_P(Shooter, CannonMove,
                         ::testing::Values(MoveCase{kScanLeft, 1, 29, 350},
                                           MoveCase{kScanLeft, 25, 5, 350},
                                           MoveCase{kScanLeft, 30, 5, 350},
                                           MoveCase{kScanRight, 38, 68, 550},
                                           MoveCase{kScanRight, 42, 68, 550}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                           const MoveCase& c = info.param;
                           return std::string(c.scan == kScanLeft ? "left_" : "right_") +
                                  std::to_string(c.presses) + "_presses";
                         });

TEST(Round, MovementBeepsRiseWithTheLevel) {
  VirtualRun run;
  run.key(kKeyEnter);
  win_level(run);
  move(run, kScanLeft, 1);
  move(run, kScanRight, 1);
  run.key(kKeySpace);
  ASSERT_TRUE(run.run(shooter_main).stalled);
  // The last sounds of the run: the two 50 ms beeps of level 2.
  const auto& tones = run.tones();
  ASSERT_GE(tones.size(), 4u);
  EXPECT_EQ(testing::sounds(tones, tones.size() - 4, tones.size() - 1),
            (std::vector<testing::Sound>{{400, 50}, {0, 100}, {600, 50}}));
  EXPECT_EQ(tones.back().hz, 0);
}

struct RefillCase {
  int pass;
  const char* gauge;
};

class Refill : public ::testing::TestWithParam<RefillCase> {};

// Four Ups in passes 1 to 4: three misses and one with nothing in hand.
TEST_P(Refill, OneShotBackEvery80PassesCountedFromTheRoundsStart) {
  const RefillCase& c = GetParam();
  VirtualRun run;
  pause_in_pass(run, [&](VirtualRun& r) {
    for (int i = 0; i < 4; ++i) shoot(r);
    idle(r, c.pass - 5);
  });
  EXPECT_EQ(run.text_at(4, 22, 3), c.gauge);
  EXPECT_EQ(count_tone(run, kFirstShotTone), 3);
}

INSTANTIATE_TEST_SUITE_P(Shooter, Refill,
                         ::testing::Values(RefillCase{5, "   "}, RefillCase{79, "   "},
                                           RefillCase{80, "▓  "}, RefillCase{159, "▓  "},
                                           RefillCase{160, "▓▓ "}),
                         [](const ::testing::TestParamInfo<RefillCase>& info) {
                           return "pass_" + std::to_string(info.param.pass);
                         });

struct BonusCase {
  int winning_pass;
  const char* score;  // shown at the next level's start
};

class Bonus : public ::testing::TestWithParam<BonusCase> {};

TEST_P(Bonus, DropsOnePointPer20PassesAndStopsAt0) {
  const BonusCase& c = GetParam();
  VirtualRun run;
  run.key(kKeyEnter);
  shoot(idle(run, c.winning_pass - 1)).key(kKeySpace);
  ASSERT_TRUE(run.run(shooter_main).stalled);
  EXPECT_EQ(run.text_at(11, 23, 7), "2.PÁLYA");
  EXPECT_EQ(run.text_at(63, 23, 3), c.score);
}

// The target stands at 29 to 31, in reach of the cannon at 30, in passes 84 to 86 (moving left)
// and 138 to 140 (moving right), and again every 148 passes.
INSTANTIATE_TEST_SUITE_P(Shooter, Bonus,
                         ::testing::Values(BonusCase{84, "81 "}, BonusCase{86, "81 "},
                                           BonusCase{139, "79 "}, BonusCase{1713, "0  "}),
                         [](const ::testing::TestParamInfo<BonusCase>& info) {
                           return "won_in_pass_" + std::to_string(info.param.winning_pass);
                         });

// On a terminal of the 16 standard colours a pass costs only the cells that changed.
TEST(Round, APassWithCannonAndTargetMovingSendsTheTerminalUnder100Bytes) {
  const std::vector<con::Screen> screens = testing::moving_pass_screens();
  ASSERT_EQ(screens.size(), 31u);
  EXPECT_LT(testing::bytes_per_pass(screens, con::ColourDepth::standard16), 100);
}

TEST(Round, PauseShowsBlinkingWordsAroundASteadySlash) {
  VirtualRun run;
  pause_in_pass(run, [](VirtualRun&) {});
  EXPECT_EQ(run.text_at(10, 10, 14), "SZÜNET / PAUSE");
  EXPECT_EQ(run.attr_at(10, 10), kBlinkingGreyOnBlack);
  EXPECT_EQ(run.attr_at(23, 10), kBlinkingGreyOnBlack);
  EXPECT_EQ(run.attr_at(17, 10), kWhiteOnBlack);
}

TEST(Round, EscapeDuringThePauseOnlyResumes) {
  VirtualRun run;
  run.record_frames();
  pause_in_pass(run, [](VirtualRun& r) { r.key(kKeySpace).key(kKeyEscape); });
  EXPECT_EQ(run.text_at(10, 10, 14), "SZÜNET / PAUSE");  // paused again in pass 2
  // Between the two pauses the words were blanked.
  bool blanked = false;
  for (const auto& frame : run.frames()) {
    if (frame.screen.at(1, 1).code == con::kFrameTopLeft && frame.screen.at(10, 10).code == ' ' &&
        frame.screen.at(4, 22).code == con::kDarkShade) {
      blanked = true;
    }
  }
  EXPECT_TRUE(blanked);
}

TEST(Round, AnExtendedKeyEndingThePauseLeavesItsSecondCodeToBeIgnored) {
  VirtualRun run;
  pause_in_pass(run, [](VirtualRun& r) {
    r.key(kKeySpace);
    shoot(r);
  });
  EXPECT_EQ(count_tone(run, kFirstShotTone), 0);
  EXPECT_EQ(run.text_at(4, 22, 3), "▓▓▓");
}

TEST(Round, EscapeLeavesAtOnceForTheMenu) {
  VirtualRun run;
  run.record_frames();
  run.key(kKeyEnter).key(kKeyEscape);
  ASSERT_TRUE(run.run(shooter_main).stalled);
  EXPECT_EQ(run.text_at(30, 14, 8), "ÚJ JÁTÉK");
  // Only the start tune sounded: 8 notes, each switched on and off.
  EXPECT_EQ(run.tones().size(), 16u);
  for (const auto& frame : run.frames()) {
    EXPECT_NE(frame.screen.at(10, 10).code, 'S');  // no defeat screen
  }
}

}  // namespace
}  // namespace shooter
