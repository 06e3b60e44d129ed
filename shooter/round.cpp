// One level: the set-up, then one pass about every 100 ms until a hit, a bomb or ESC.
#include "console/console.h"
#include "shooter/shooter.h"

namespace shooter {

using namespace con::literals;

namespace {

constexpr int16_t kCannonStartColumn = 30;
constexpr int16_t kCannonLeftLimit = 5;
constexpr int16_t kCannonRightLimit = 68;
constexpr int16_t kTargetStartColumn = 40;
constexpr int16_t kFullAmmo = 3;
// At about 100 ms a pass, a shot comes back roughly every 8 seconds and a bonus point goes every
// 2.
constexpr int16_t kPassesPerRefill = 80;
constexpr int16_t kStartBonus = 85;
constexpr int16_t kPassesPerBonusPoint = 20;
constexpr int kPassMs = 100;

constexpr uint8_t kNoKey = '0';  // stands for "nothing typed": no key acts on it
constexpr int kLeftBeepBase = 300;
constexpr int kRightBeepBase = 500;
constexpr int kBeepPerLevel = 50;
constexpr int kBeepMs = 50;

constexpr int kPauseColumn = 10;
constexpr int kPauseRow = 10;
constexpr int kPauseSlashColumn = 17;
constexpr int kPauseBlankCells = 25;

// The count runs on while the gauge is full, so the wait after a shot depends on where the count
// stands: at 79, the next pass already brings the refill.
void refill_ammo(int16_t& ammo, int16_t& refill_ticks) {
  if (++refill_ticks < kPassesPerRefill) return;
  refill_ticks = 0;
  if (ammo < kFullAmmo) ++ammo;
}

// The pitch rises with the level: a left move beeps at 350 on level 1 and at 600 on level 6. The
// beep's 50 ms come on top of the pass's own delay.
void move_cannon(const GameState& game, int16_t& cannon_column, int step, int beep_base) {
  cannon_column += step;
  con::tone_on(beep_base + kBeepPerLevel * game.level);
  con::delay_ms(kBeepMs);
  con::tone_off();
}

// Holds the pass until any key, which is dropped.
void pause_game() {
  con::set_text_color(con::kLightGrey + con::kBlink);
  con::write_at(kPauseColumn, kPauseRow, "SZÜNET / PAUSE"_cp852);
  con::set_text_color(con::kWhite);
  // Column 17 is where the slash of the text above stands; writing it again in plain white takes
  // it out of the blinking.
  con::write_at(kPauseSlashColumn, kPauseRow, '/');
  con::read_key();
  con::set_text_color(con::kBlack);
  con::goto_xy(kPauseColumn, kPauseRow);
  for (int cell = 0; cell < kPauseBlankCells; ++cell) con::write_char(' ');
}

// A move past a limit is taken back, after its beep.
void keep_cannon_inside(int16_t& cannon_column) {
  // One step back is enough because a pass moves the cannon by one column at most: 69 returns to
  // 68, and 4 to 5.
  if (cannon_column > kCannonRightLimit) --cannon_column;
  if (cannon_column < kCannonLeftLimit) ++cannon_column;
}

void count_bonus_down(GameState& game, int16_t& bonus_ticks) {
  // Stopping at 0 keeps the bonus from turning negative and lowering the score.
  if (game.level_bonus == 0) return;
  if (++bonus_ticks < kPassesPerBonusPoint) return;
  bonus_ticks = 0;
  --game.level_bonus;
}

}  // namespace

void play_round(GameState& game) {
  con::randomize();
  int16_t cannon_column = kCannonStartColumn;
  // Equal to the start column, so the first erase in draw_cannon touches only cells that are
  // redrawn at once.
  int16_t cannon_drawn_column = kCannonStartColumn;
  game.target_column = kTargetStartColumn;
  game.target_drawn_column = kTargetStartColumn;
  game.target_direction = kRightward;
  int16_t ammo = kFullAmmo;
  int16_t refill_ticks = 0;
  draw_status_panel(game.level, game.total_score);
  int16_t bonus_ticks = 0;
  game.level_bonus = kStartBonus;

  for (;;) {
    draw_cannon(game, cannon_column, cannon_drawn_column);
    step_target(game, cannon_column);
    // Handled after the first drawing, so the cannon is on the screen when the opening tune
    // begins. The state changes here, so the tune belongs to the first pass alone.
    if (game.round_state == RoundState::round_starting) {
      game.round_state = RoundState::round_running;
      if (game.level == 1) {
        tune_first_level();
      } else {
        tune_level_start();
      }
    }
    // Checked before any key is read, so a lost round takes no further shot or move.
    if (game.round_state == RoundState::game_over) return;
    con::set_text_color(con::kWhite);
    refill_ammo(ammo, refill_ticks);
    draw_ammo(ammo);

    uint8_t key = kNoKey;
    if (con::key_pressed()) key = con::read_key();
    // Arrow keys arrive as two codes, this marker and then the scan code, so a second read is
    // needed.
    if (key == con::kKeyExtended) {
      key = con::read_key();
      if (key == con::kScanUp) {
        fire_shot(game, cannon_column, ammo);
        // Leaves before the countdown below, so the bonus is kept as it stood when the shot was
        // fired.
        if (game.round_state == RoundState::target_hit) return;
      } else if (key == con::kScanLeft) {
        move_cannon(game, cannon_column, -1, kLeftBeepBase);
      } else if (key == con::kScanRight) {
        move_cannon(game, cannon_column, +1, kRightBeepBase);
      }
    }
    // The same key again: an extended key whose second code is 27 or 32 acts as ESC or SPACE.
    if (key == con::kKeyEscape) {
      game.round_state = RoundState::game_over;
      return;
    }
    if (key == con::kKeySpace) pause_game();

    // Has to come before the next draw_cannon, or the cannon would be drawn outside its limits.
    keep_cannon_inside(cannon_column);
    count_bonus_down(game, bonus_ticks);
    con::delay_ms(kPassMs);
  }
}

}  // namespace shooter
