// What moves in the playfield besides the cannon: the target, the shots and the bombs.
#include <array>

#include "console/console.h"
#include "shooter/shooter.h"

namespace shooter {
namespace {

// Animates the target, the shots and the bombs straight on the console. step_target draws the
// target at target_column, records that place in target_drawn_column and only then works out the
// next column, so between calls the two differ by one. fire_shot tests its hit against the drawn
// column, so step_target must have drawn the target first. A shot or a bomb flies its whole path
// inside one call, blocking on delays, while the target stands still. A hit is reported through
// round_state; a miss leaves it alone.
enum class Shape { ring, block, cell };

// A shot's tone at row r is base + step * r.
struct Level {
  int colour;
  Shape shape;
  bool bombs;
  int shot_tone_base;
  int shot_tone_step;
};

constexpr std::array<Level, kLastLevel> kLevels{{
    {con::kYellow, Shape::ring, false, 500, 5},
    {con::kRed, Shape::block, false, 2000, -100},
    {con::kBrown, Shape::cell, false, 300, 100},
    {con::kYellow, Shape::ring, true, 0, 300},
    {con::kWhite, Shape::block, true, 3000, -150},
    {con::kGreen, Shape::cell, true, 3000, -40},
}};

constexpr int kTargetTopRow = 3;
constexpr int kTargetMiddleRow = 4;
constexpr int kTargetBottomRow = 5;
// With the centre kept to 3..77, a ring, the widest shape, reaches columns 2 to 78 and stays
// inside the field.
constexpr int16_t kTargetLeftTurn = 3;
constexpr int16_t kTargetRightTurn = 77;

constexpr int kShotFirstRow = 18;  // just above the barrel
constexpr int kShotLastRow = kTargetTopRow;
constexpr int kBombFirstRow = 6;  // just below the target
constexpr int kBombLastRow = 18;
constexpr int kFlightStepMs = 50;
constexpr int16_t kPassesPerBomb = 25;  // a bomb falls when the count goes above this
constexpr int kWhistleTop = 9000;
constexpr int kWhistleFall = 40;  // Hz per level and row

constexpr int kFieldLeft = 2;
constexpr int kFieldRight = 79;
constexpr int kCannonBaseRow = 20;
constexpr int kCannonBarrelRow = 19;
constexpr int kFragmentTopRow = 18;

constexpr int kCrashSteps = 500;
constexpr int kCrashSpread = 1000;
constexpr int kCrashStepMs = 2;
constexpr int kExplosionSteps = 500;
constexpr int kExplosionSpread = 500;
constexpr int kExplosionStepMs = 3;

// Levels count from 1 and the table from 0, so game.level must be 1 to kLastLevel here; the 0 that
// GameState starts with is no valid level.
const Level& level_of(const GameState& game) {
  return kLevels[game.level - 1];
}

void blank_rows(int first_row, int last_row) {
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = kFieldLeft; column <= kFieldRight; ++column) con::write_at(column, row, ' ');
  }
}

// Each shape has to stay within t - 1 to t + 1, the columns step_target erases, and has to fill
// the same columns that shape_covers accepts.
void draw_shape(Shape shape, int t) {
  switch (shape) {
    case Shape::ring:
      for (int column = t - 1; column <= t + 1; ++column) {
        con::write_at(column, kTargetTopRow, con::kFullBlock);
        con::write_at(column, kTargetBottomRow, con::kFullBlock);
      }
      con::write_at(t - 1, kTargetMiddleRow, con::kFullBlock);
      con::write_at(t + 1, kTargetMiddleRow, con::kFullBlock);
      break;
    case Shape::block:
      for (int column : {t, t + 1}) {
        con::write_at(column, kTargetTopRow, con::kFullBlock);
        con::write_at(column, kTargetMiddleRow, con::kFullBlock);
      }
      break;
    case Shape::cell: con::write_at(t, kTargetTopRow, con::kFullBlock); break;
  }
}

// Hit exactly when the shot's column is one of the target's columns.
bool shape_covers(Shape shape, int t, int column) {
  switch (shape) {
    case Shape::ring: return column >= t - 1 && column <= t + 1;
    case Shape::block: return column == t || column == t + 1;
    case Shape::cell: return column == t;
  }
  return false;
}

void drop_bomb(const GameState& game, int t) {
  con::set_text_color(con::kWhite);
  for (int r = kBombFirstRow; r <= kBombLastRow; ++r) {
    con::write_at(t, r, con::kFullBlock);
    // The whistle sinks as the bomb falls, and faster on higher levels: level 4 goes from 8040 Hz
    // at row 6 to 6120 Hz at row 18.
    con::tone_on(kWhistleTop - kWhistleFall * game.level * r);
    con::delay_ms(kFlightStepMs);
    con::write_at(t, r, ' ');
  }
  con::tone_off();
}

void destroy_cannon(GameState& game, int k) {
  game.round_state = RoundState::game_over;
  con::set_text_color(con::kRed);
  blank_rows(kCannonBaseRow, kCannonBaseRow);
  blank_rows(kCannonBarrelRow, kCannonBarrelRow);
  for (int column : {k - 1, k + 1}) {
    con::write_at(column, kFragmentTopRow, con::kFullBlock);
    con::write_at(column, kCannonBaseRow, con::kFullBlock);
  }
  // The base sinks from 500 to 1 under a random part, so the noise drops in pitch over about one
  // second.
  for (int f = kCrashSteps; f >= 1; --f) {
    con::tone_on(f + con::random_below(kCrashSpread));
    con::delay_ms(kCrashStepMs);
  }
  con::tone_off();
  show_defeat();
}

void explode_target(const GameState& game) {
  // The full width is cleared because the fragments are centred on the next column, not the drawn
  // one: a target drawn at 40 and moving right leaves them at 40 and 42.
  blank_rows(kTargetTopRow, kTargetBottomRow);
  con::set_text_color(con::kRed);
  const int n = game.target_column;  // where the target was about to move
  for (int column : {n - 1, n + 1}) {
    con::write_at(column, kTargetTopRow, con::kFullBlock);
    con::write_at(column, kTargetBottomRow, con::kFullBlock);
  }
  // A draw of 18 Hz or less leaves the previous tone sounding.
  for (int step = 0; step < kExplosionSteps; ++step) {
    con::tone_on(con::random_below(kExplosionSpread));
    con::delay_ms(kExplosionStepMs);
  }
  con::tone_off();
}

}  // namespace

void step_target(GameState& game, int16_t cannon_column) {
  const Level& level = level_of(game);
  const int k = cannon_column;
  con::set_text_color(level.colour);
  const int old_t = game.target_drawn_column;
  for (int row = kTargetTopRow; row <= kTargetBottomRow; ++row) {
    for (int column = old_t - 1; column <= old_t + 1; ++column) con::write_at(column, row, ' ');
  }
  game.target_drawn_column = game.target_column;
  const int t = game.target_drawn_column;
  draw_shape(level.shape, t);

  // Only bomb levels advance the counter. From 0, the 26th pass makes it 26, which is above 25,
  // and drops the bomb.
  if (level.bombs && ++game.bomb_counter > kPassesPerBomb) {
    game.bomb_counter = 0;
    drop_bomb(game, t);
    // The cannon is three columns wide to a bomb: with k at 40, a bomb falling at 39, 40 or 41
    // destroys it.
    if (t >= k - 1 && t <= k + 1) destroy_cannon(game, k);
  }

  // The turns are tested by equality, so the column must start within 3..77 and move by one. After
  // drawing at 77 the next column is 76.
  if (game.target_column == kTargetRightTurn) game.target_direction = kLeftward;
  if (game.target_column == kTargetLeftTurn) game.target_direction = kRightward;
  game.target_column += game.target_direction == kRightward ? 1 : -1;
}

void fire_shot(GameState& game, int16_t cannon_column, int16_t& ammo) {
  if (ammo <= 0) return;
  const Level& level = level_of(game);
  const int k = cannon_column;
  con::set_text_color(con::kWhite);
  --ammo;
  for (int r = kShotFirstRow; r >= kShotLastRow; --r) {
    con::write_at(k, r, con::kFullBlock);
    // On level 2 the tone climbs from 200 Hz at row 18 to 1700 Hz at row 3; on level 4 it falls
    // from 5400 to 900.
    con::tone_on(level.shot_tone_base + level.shot_tone_step * r);
    con::delay_ms(kFlightStepMs);
    con::write_at(k, r, ' ');
  }
  con::tone_off();
  // The flight blanks each cell it crosses, the target's rows included. A miss crosses no column
  // of the target, so nothing needs redrawing.
  if (!shape_covers(level.shape, game.target_drawn_column, k)) return;
  game.round_state = RoundState::target_hit;
  explode_target(game);
}

}  // namespace shooter
