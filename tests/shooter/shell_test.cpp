// The menu, the sequence of levels and the total score, bombs, victory and defeat, through
// whole virtual runs of the program.
#include <gtest/gtest.h>

#include "game_script.h"
#include "shooter/shooter.h"

namespace shooter {
namespace {

using namespace con::literals;

using con::kKeyEnter;
using con::kKeyEscape;
using con::kKeySpace;
using con::kKeyTab;
using con::kScanRight;
using con::testing::Frame;
using testing::as_played;
using testing::count_tone;
using testing::idle;
using testing::kGreenOnBlack;
using testing::kRedOnBlack;
using testing::kWhiteOnBlack;
using testing::kYellowOnBlack;
using testing::move;
using testing::shoot;
using testing::Sound;
using testing::sounds;
using testing::VirtualRun;
using testing::win_level;
using testing::win_levels;

constexpr int kMarkerRows[] = {9, 13, 17, 21};

// The 26 cells of the marker frame whose top row is `top`.
bool marker_at(const VirtualRun& run, int top, const std::string& glyph) {
  const std::string line = [&] {
    std::string s;
    for (int i = 0; i < 12; ++i) s += glyph;
    return s;
  }();
  return run.text_at(29, top, 12) == line && run.text_at(29, top + 2, 12) == line &&
         run.text_at(29, top + 1, 1) == glyph && run.text_at(40, top + 1, 1) == glyph;
}

void expect_menu(const VirtualRun& run) {
  EXPECT_EQ(run.screen().columns(), 80);
  EXPECT_EQ(run.text_at(10, 5, 49), "Válasszon a \"TAB\" billentyűvel és nyomjon ENTER-t");
  EXPECT_EQ(run.attr_at(10, 5), kRedOnBlack);
  EXPECT_EQ(run.text_at(30, 10, 8), "REKORDOK");
  EXPECT_EQ(run.text_at(30, 14, 8), "ÚJ JÁTÉK");
  EXPECT_EQ(run.text_at(30, 18, 7), "KILÉPÉS");
  EXPECT_EQ(run.text_at(30, 22, 4), "FILE");
  EXPECT_EQ(run.attr_at(30, 14), kYellowOnBlack);
}

TEST(Menu, ShowsItsItemsWithTheMarkerOnNewGame) {
  VirtualRun run;
  EXPECT_TRUE(run.run(shooter_main).stalled);
  expect_menu(run);
  EXPECT_TRUE(marker_at(run, 13, "█"));
  EXPECT_EQ(run.attr_at(29, 13), kGreenOnBlack);
  for (int top : {9, 17, 21}) EXPECT_TRUE(marker_at(run, top, " ")) << top;
}

TEST(Menu, TabMovesTheMarkerRoundTheFourItems) {
  const int expected_top[] = {13, 17, 21, 9, 13};
  for (int tabs = 0; tabs <= 4; ++tabs) {
    VirtualRun run;
    for (int i = 0; i < tabs; ++i) run.key(kKeyTab).extended(con::kScanDown);  // arrows do nothing
    ASSERT_TRUE(run.run(shooter_main).stalled);
    for (int top : kMarkerRows) {
      EXPECT_EQ(marker_at(run, top, "█"), top == expected_top[tabs]) << tabs << " tabs, " << top;
    }
  }
}

TEST(Menu, ThreeWaysOutEndWithExitCode0) {
  struct Way {
    int tabs;
    bool menu_stays;
  };
  for (Way way : {Way{3, true}, Way{1, false}, Way{2, true}}) {  // records, exit, file
    SCOPED_TRACE(way.tabs);
    VirtualRun run;
    for (int i = 0; i < way.tabs; ++i) run.key(kKeyTab);
    run.key(kKeyEnter);
    auto result = run.run(shooter_main);
    EXPECT_FALSE(result.stalled);
    EXPECT_EQ(result.exit_code, 0);
    if (way.menu_stays) {
      expect_menu(run);
      continue;
    }
    for (int r = 1; r <= 25; ++r) {
      EXPECT_EQ(run.row_text(r), std::string(80, ' ')) << r;
      EXPECT_EQ(run.attr_at(40, r), kWhiteOnBlack);
    }
  }
}

TEST(Game, LeavingWithEscapeKeepsTheScoreWonForTheNextGame) {
  VirtualRun run;
  run.key(kKeyEnter);
  win_level(run).key(kKeyEscape);  // level 2 left: its bonus is not added
  run.key(kKeyEnter).key(kKeySpace);
  ASSERT_TRUE(run.run(shooter_main).stalled);
  EXPECT_EQ(run.text_at(11, 23, 7), "1.PÁLYA");
  EXPECT_EQ(run.text_at(63, 23, 3), "81 ");
}

bool shows_victory_frame(const Frame& f) {
  return f.screen.columns() == 40 && f.screen.at(10, 10).code == 'H';
}

TEST(Game, VictoryAfterTheSixthLevelThenTheMenuAndAScoreThatCarriesOn) {
  VirtualRun run;
  run.record_frames();
  run.key(kKeyEnter);
  win_levels(run, 6);
  // Later, so that the menu is shown: a second game, paused in its first pass.
  run.at(1'000'000).key(kKeyEnter).key(kKeySpace);
  ASSERT_TRUE(run.run(shooter_main).stalled);
  EXPECT_EQ(run.text_at(63, 23, 4), "486 ");  // six times 81

  // Fifteen frames in 40 columns, the backgrounds running 1 to 7, 0, 1 to 7.
  std::vector<const Frame*> victory;
  for (const Frame& f : run.frames()) {
    if (!shows_victory_frame(f)) continue;
    if (victory.empty() || f.screen.at(1, 1) != victory.back()->screen.at(1, 1))
      victory.push_back(&f);
  }
  ASSERT_EQ(victory.size(), 15u);
  for (int i = 1; i <= 15; ++i) {
    const con::Screen& s = victory[i - 1]->screen;
    SCOPED_TRACE(i);
    EXPECT_EQ(s.at(1, 1).attr, ((i & 7) << 4) | 2);
    std::string cheer;
    for (int c = 10; c < 25; ++c) cheer += static_cast<char>(s.at(c, 10).code);
    EXPECT_EQ(cheer, "HURRÁHURRÁHURRÁ"_cp852);
    EXPECT_EQ(s.at(10, 10).attr, kGreenOnBlack);
    EXPECT_EQ(s.at(15, 10).attr, kYellowOnBlack);
    EXPECT_EQ(s.at(20, 10).attr, kRedOnBlack);
    EXPECT_EQ(s.at(25, 10).attr, ((i & 7) << 4) | 2);
  }
  // The tune starts after the first frame's 500 ms and holds that frame; 14 frames follow.
  const int64_t start = victory[0]->at_ms;
  const auto& tones = run.tones();
  size_t first = 0;
  while (tones[first].at_ms <= start) ++first;
  EXPECT_EQ(tones[first].at_ms, start + 500);
  constexpr int64_t kTuneMs = 14 * 120 + 300 + 2 * 620;
  EXPECT_EQ(victory[1]->at_ms, start + 500 + kTuneMs);
  EXPECT_EQ(victory[14]->at_ms, start + 500 + kTuneMs + 13 * 500);
  const std::vector<Sound> tune = as_played(testing::kVictorySteps);
  EXPECT_EQ(sounds(tones, first, first + tune.size()), tune);
  EXPECT_EQ(tones[first + tune.size()].hz, 0);

  // Then the 80-column menu on white-on-black blanks.
  const Frame* menu = nullptr;
  for (const Frame& f : run.frames()) {
    if (f.at_ms > victory[14]->at_ms && f.screen.columns() == 80) {
      menu = &f;
      break;
    }
  }
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->screen.at(30, 14).code, static_cast<uint8_t>("Ú"_cp852[0]));
  EXPECT_EQ(menu->screen.at(1, 1).attr, kWhiteOnBlack);
}

// Levels 1 to 3 won in pass 85 each: level 4 starts with the run's bomb count at 0.
VirtualRun& to_level_4(VirtualRun& run) {
  return win_levels(run.key(kKeyEnter), 3);
}

int whistle_start(int level) {
  return 9000 - 40 * level * 6;
}  // the bomb's tone at row 6

struct BombCase {
  const char* name;
  void (*script)(VirtualRun&);  // ends paused
  int level;
  int bombs;  // heard in that level
};

class Bombs : public ::testing::TestWithParam<BombCase> {};

TEST_P(Bombs, FallEvery26PassesCountedAcrossLevelsAndGames) {
  const BombCase& c = GetParam();
  VirtualRun run;
  c.script(run);
  ASSERT_TRUE(run.run(shooter_main).stalled);
  EXPECT_EQ(run.text_at(11, 23, 1), std::to_string(c.level));
  EXPECT_EQ(count_tone(run, whistle_start(c.level)), c.bombs);
}

INSTANTIATE_TEST_SUITE_P(
    Shooter, Bombs,
    ::testing::Values(
        BombCase{"none_before_pass_26",
                 [](VirtualRun& r) { idle(to_level_4(r), 24).key(kKeySpace); }, 4, 0},
        BombCase{"first_in_pass_26", [](VirtualRun& r) { idle(to_level_4(r), 25).key(kKeySpace); },
                 4, 1},
        BombCase{"second_in_pass_52", [](VirtualRun& r) { idle(to_level_4(r), 51).key(kKeySpace); },
                 4, 2},
        // Level 4 won in pass 85 leaves the count at 7: level 5's first bomb comes in pass 19.
        BombCase{"carried_into_level_5_before",
                 [](VirtualRun& r) { idle(win_level(to_level_4(r)), 17).key(kKeySpace); }, 5, 0},
        BombCase{"carried_into_level_5",
                 [](VirtualRun& r) { idle(win_level(to_level_4(r)), 18).key(kKeySpace); }, 5, 1},
        // Level 4 left in pass 10: the next game's level 4 has its first bomb in pass 16.
        BombCase{"carried_into_the_next_game",
                 [](VirtualRun& r) {
                   idle(to_level_4(r), 9).key(kKeyEscape);
                   idle(to_level_4(r), 15).key(kKeySpace);
                 },
                 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bombs, OneInALevelsFirstPassFallsBeforeTheStartTune) {
  // Level 4 won in pass 77 (cannon moved to 38, the target back at 38) leaves the count at 25.
  VirtualRun run;
  to_level_4(run);
  shoot(idle(move(run, kScanRight, 8), 68));
  run.key(kKeySpace);
  ASSERT_TRUE(run.run(shooter_main).stalled);
  ASSERT_EQ(run.text_at(11, 23, 7), "5.PÁLYA");
  const auto& tones = run.tones();
  size_t whistle = 0;
  while (tones[whistle].hz != whistle_start(5)) ++whistle;
  EXPECT_EQ(tones.size() - whistle, 13 + 1 + 10u);  // the whistle, its end, the start tune
  EXPECT_EQ(tones[whistle + 14].hz, 262);
}

TEST(Bombs, OneOnTheCannonShowsTheDefeatAndEndsTheGame) {
  // In level 4 the cannon moves to 63, where the target stands in pass 52, a bomb's pass.
  VirtualRun run;
  run.record_frames();
  to_level_4(run);
  idle(move(run, kScanRight, 33), 18);
  run.key(kKeyEnter).key(kKeySpace);  // the menu, a new game, paused
  ASSERT_TRUE(run.run(shooter_main).stalled);
  EXPECT_EQ(run.text_at(63, 23, 4), "243 ");  // the lost level added nothing

  const auto& frames = run.frames();
  auto fragments = std::find_if(frames.begin(), frames.end(), [](const Frame& f) {
    return f.screen.at(62, 18).code == con::kFullBlock &&
           f.screen.at(64, 20).code == con::kFullBlock;
  });
  ASSERT_NE(fragments, frames.end());
  const con::Screen& crash = fragments->screen;
  for (auto [c, r] : {std::pair{62, 18}, {64, 18}, {62, 20}, {64, 20}}) {
    EXPECT_EQ(crash.at(c, r).attr, kRedOnBlack);
  }
  for (int c = 2; c <= 79; ++c) {
    if (c != 62 && c != 64) {
      EXPECT_EQ(crash.at(c, 20).code, ' ') << c;
    }
    EXPECT_EQ(crash.at(c, 19).code, ' ') << c;
  }
  auto defeat = std::find_if(fragments, frames.end(),
                             [](const Frame& f) { return f.screen.at(10, 10).code == 'S'; });
  ASSERT_NE(defeat, frames.end());
  std::string message;
  for (int c = 10; c < 38; ++c) message += static_cast<char>(defeat->screen.at(c, 10).code);
  EXPECT_EQ(message, "SAJNOS ELVESZTETTE A JÁTÉKOT"_cp852);
  EXPECT_EQ(defeat->screen.at(10, 10).attr, kWhiteOnBlack);
  EXPECT_EQ(defeat->screen.at(62, 18).code, ' ');

  // The crash noise is 500 tones of 2 ms, descending from 500 + up to 999 Hz; the defeat tune
  // starts as the message shows and ends before the menu.
  const auto& tones = run.tones();
  const int whistle_end = 9000 - 40 * 4 * 18;
  size_t crash_start = 0;
  while (tones[crash_start].hz != whistle_end || tones[crash_start + 1].at_ms < fragments->at_ms) {
    ++crash_start;
  }
  crash_start += 2;  // the bomb's last tone and its end
  for (int f = 500; f >= 1; --f) {
    const auto& t = tones[crash_start + 500 - f];
    EXPECT_GE(t.hz, f);
    EXPECT_LT(t.hz, f + 1000);
  }
  EXPECT_EQ(tones[crash_start + 500].hz, 0);
  const size_t tune = crash_start + 501;
  EXPECT_EQ(tones[tune].at_ms, defeat->at_ms);
  const std::vector<Sound> defeat_tune = as_played(testing::kDefeatSteps);
  EXPECT_EQ(sounds(tones, tune, tune + defeat_tune.size()), defeat_tune);
}

}  // namespace
}  // namespace shooter
