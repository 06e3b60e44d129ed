// The target's path and shapes, the shots' hit rules and sounds, and the explosion.
#include <gtest/gtest.h>

#include <string>

#include "game_script.h"
#include "shooter/shooter.h"

namespace shooter {
namespace {

using namespace con::literals;

using testing::blocks;
using testing::kRedOnBlack;
using testing::VirtualRun;

// A target standing at column 40, about to move right to 41.
GameState target_at_40(int level) {
  // The drawn and the next column differ on purpose, so a test can tell which of the two a rule
  // goes by. The round starts as running, so a hit shows as a change of round_state.
  GameState game;
  game.level = static_cast<int16_t>(level);
  game.round_state = RoundState::round_running;
  game.target_drawn_column = 40;
  game.target_column = 41;
  game.target_direction = kRightward;
  return game;
}

// One shot at the target drawn at column 40: an offset of -1 puts the cannon at column 39, and hit
// is the expected outcome.
struct ShotCase {
  int level;
  int cannon_offset;  // from the target's drawn column
  bool hit;
};

class Shot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(Shot, HitsExactlyTheTargetsColumns) {
  const ShotCase& c = GetParam();
  GameState game = target_at_40(c.level);
  // Two rounds, so the check for one left shows that a shot costs exactly one, on a miss as on a
  // hit.
  int16_t ammo = 2;
  const auto cannon = static_cast<int16_t>(40 + c.cannon_offset);
  VirtualRun run;
  run.run([&] { fire_shot(game, cannon, ammo); });
  EXPECT_EQ(game.round_state, c.hit ? RoundState::target_hit : RoundState::round_running);
  EXPECT_EQ(ammo, 1);
}

// Each shape is tried one column past both its edges, so a hit range too wide by one fails as
// surely as one too narrow. At level 3 offset 1 is column 41, the target's next column, and it
// must miss: hits go by the drawn column.
INSTANTIATE_TEST_SUITE_P(Shooter, Shot,
                         ::testing::Values(
                             // rings: three columns, the blank middle included
                             ShotCase{1, -2, false}, ShotCase{1, -1, true}, ShotCase{1, 0, true},
                             ShotCase{1, 1, true}, ShotCase{1, 2, false}, ShotCase{4, -2, false},
                             ShotCase{4, -1, true}, ShotCase{4, 0, true}, ShotCase{4, 1, true},
                             ShotCase{4, 2, false},
                             // blocks: the drawn column and the one to its right
                             ShotCase{2, -1, false}, ShotCase{2, 0, true}, ShotCase{2, 1, true},
                             ShotCase{2, 2, false}, ShotCase{5, -1, false}, ShotCase{5, 0, true},
                             ShotCase{5, 1, true}, ShotCase{5, 2, false},
                             // single cells
                             ShotCase{3, -1, false}, ShotCase{3, 0, true}, ShotCase{3, 1, false},
                             ShotCase{6, -1, false}, ShotCase{6, 0, true}, ShotCase{6, 1, false}),
                         [](const ::testing::TestParamInfo<ShotCase>& info) {
                           // googletest allows no minus sign in a test name, so the sign becomes a
                           // word: level 1 with offset -2 gives level_1_cannon_left_2.
                           const int offset = info.param.cannon_offset;
                           std::string where = offset < 0   ? "left_" + std::to_string(-offset)
                                               : offset > 0 ? "right_" + std::to_string(offset)
                                                            : "under";
                           return "level_" + std::to_string(info.param.level) + "_cannon_" + where;
                         });

TEST(Shot, FliesFromRow18ToRow3WithTheLevelsTones) {
  struct Flight {
    int level, tone_at_18, tone_at_3;
  };
  // Only the first and last flight tones are checked. Rows 18 to 3 lie 15 steps apart, so level 1
  // falls by 5 Hz a row on average (590 to 515) and level 2 rises by 100 (200 to 1700).
  for (Flight f : {Flight{1, 590, 515}, Flight{2, 200, 1700}, Flight{3, 2100, 600},
                   Flight{4, 5400, 900}, Flight{5, 300, 2550}, Flight{6, 2280, 2880}}) {
    SCOPED_TRACE(f.level);
    GameState game = target_at_40(f.level);
    int16_t ammo = 1;
    VirtualRun run;
    run.record_frames();
    run.run([&] { fire_shot(game, 10, ammo); });  // a miss
    const auto& tones = run.tones();
    // Sixteen rows give one tone each, and the seventeenth event is the silence that ends the
    // flight at 800 ms, after 16 steps of 50 ms.
    ASSERT_EQ(tones.size(), 17u);
    EXPECT_EQ(tones[0].hz, f.tone_at_18);
    EXPECT_EQ(tones[15].hz, f.tone_at_3);
    EXPECT_EQ(tones[16], (con::testing::ToneEvent{800, 0}));
    // One frame per step, row 18 first and row 3 last; nothing is left behind.
    const auto& frames = run.frames();
    ASSERT_EQ(frames.size(), 17u);
    EXPECT_EQ(frames[0].screen.at(10, 18).code, con::kFullBlock);
    EXPECT_EQ(frames[15].screen.at(10, 3).code, con::kFullBlock);
    // The cell of the step before must be blank again, or the shot would draw a trail.
    EXPECT_EQ(frames[15].screen.at(10, 4).code, ' ');
    EXPECT_EQ(run.screen().at(10, 3).code, ' ');
  }
}

TEST(Shot, NoneWithoutAmmunition) {
  GameState game = target_at_40(1);
  int16_t ammo = 0;
  VirtualRun run;
  // The cannon stands right under the target, where a shot would hit, so the unchanged round, the
  // silence and the clock still at 0 together show that nothing was fired.
  run.run([&] { fire_shot(game, 40, ammo); });
  EXPECT_TRUE(run.tones().empty());
  EXPECT_EQ(run.now_ms(), 0);
  EXPECT_EQ(game.round_state, RoundState::round_running);
}

TEST(Shot, ExplosionLeavesFragmentsBesideTheNextColumn) {
  GameState game = target_at_40(1);
  // The step below has to draw the ring at 40, not at the helper's 41, so that the shot from
  // column 40 meets its blank middle.
  game.target_column = 40;
  int16_t ammo = 1;
  VirtualRun run;
  run.run([&] {
    step_target(game, 40);  // the ring stands at 40 and will move to 41
    fire_shot(game, 40, ammo);
  });
  // Fragments around 41, the column the target was moving to, over blank target rows.
  EXPECT_EQ(run.text_at(38, 3, 6), "  █ █ ");
  // The text starts at column 38, so the blocks in the rows above and below this one stand at
  // columns 40 and 42, one to each side of 41.
  EXPECT_EQ(run.text_at(38, 4, 6), "      ");
  EXPECT_EQ(run.text_at(38, 5, 6), "  █ █ ");
  EXPECT_EQ(run.attr_at(40, 3), kRedOnBlack);
  EXPECT_EQ(run.attr_at(42, 5), kRedOnBlack);
  // 16 flight steps of 50 ms, then 500 steps of 3 ms of noise.
  EXPECT_EQ(run.now_ms(), 16 * 50 + 500 * 3);
  EXPECT_EQ(run.tones().back().hz, 0);
}

TEST(Target, ShapesAndColoursOfTheLevels) {
  struct Look {
    int level;
    uint8_t attr;
    const char* rows[3];  // columns 39 to 41 of rows 3 to 5
  };
  for (const Look& l :
       {Look{1, 0x0E, {"███", "█ █", "███"}}, Look{2, 0x04, {" ██", " ██", "   "}},
        Look{3, 0x06, {" █ ", "   ", "   "}}, Look{4, 0x0E, {"███", "█ █", "███"}},
        Look{5, 0x0F, {" ██", " ██", "   "}}, Look{6, 0x02, {" █ ", "   ", "   "}}}) {
    SCOPED_TRACE(l.level);
    GameState game = target_at_40(l.level);
    game.target_column = 40;
    VirtualRun run;
    run.run([&] {
      // Whatever stood in the old target's box goes, whatever the new shape.
      con::goto_xy(39, 4);
      // Fills columns 39 to 41 of row 4. Levels 3 and 6 draw nothing in that row, so there the
      // blanks can only come from step_target clearing the whole box.
      con::write_text("███"_cp852);
      step_target(game, 10);
    });
    for (int row = 3; row <= 5; ++row) {
      std::string expected = std::string(" ") + l.rows[row - 3] + " ";
      EXPECT_EQ(run.text_at(38, row, 5), con::to_utf8(con::to_cp852(expected))) << row;
    }
    // Column 40 of row 3 is filled in every shape, while column 39 is blank for the blocks and the
    // single cells.
    EXPECT_EQ(run.attr_at(40, 3), l.attr);
  }
}

TEST(Target, SlidesBetweenColumns3And77OneColumnPerStep) {
  std::vector<int> drawn;
  GameState game = target_at_40(1);
  game.target_column = 40;
  VirtualRun run;
  run.run([&] {
    for (int step = 0; step < 150; ++step) {
      step_target(game, 30);
      drawn.push_back(game.target_drawn_column);
    }
  });
  // A turning column is drawn once, so 77 is followed by 76 and 3 by 4. The way right gives 38
  // columns (40 to 77), the way back 74 (76 to 3), and the last loop fills the remaining 38 (4 to
  // 41).
  std::vector<int> expected;
  for (int t = 40; t <= 77; ++t) expected.push_back(t);
  for (int t = 76; t >= 3; --t) expected.push_back(t);
  for (int t = 4; expected.size() < 150; ++t) expected.push_back(t);
  EXPECT_EQ(drawn, expected);
  EXPECT_TRUE(run.tones().empty());  // no bombs below level 4
}

TEST(Target, RingAtTheTurningColumnsStaysInsideTheFrame) {
  GameState game = target_at_40(1);
  for (int16_t turn : {3, 77}) {
    // Both turns share one game, so both columns are set anew, while each turn gets a screen of
    // its own.
    game.target_column = turn;
    game.target_drawn_column = turn;
    VirtualRun run;
    run.run([&] { step_target(game, 30); });
    // Five columns are read, the ring's three and one on each side: at 3 the ring fills 2 to 4 and
    // leaves 1 blank, at 77 it fills 76 to 78 and leaves 79 blank.
    EXPECT_EQ(run.text_at(turn - 2, 3, 5), " " + blocks(3) + " ") << turn;
  }
}

}  // namespace
}  // namespace shooter
