// The shooting game: a cannon on the bottom of a framed playfield shoots up at a target that
// slides along the top and, from level 4 on, drops bombs; six levels add up a total score.
#pragma once

#include <cstdint>

namespace shooter {

enum class RoundState : int16_t {
  round_running = 0,
  target_hit = 1,
  game_over = 3,
  round_starting = 10,
};

// Everything the menu, the levels and the round share; made fresh by shooter_main, so the total
// score and the bomb counter live for one run of the program and no longer.
struct GameState {
  int16_t level = 0;
  int16_t total_score = 0;
  int16_t level_bonus = 0;
  RoundState round_state = RoundState::round_running;
  int16_t target_column = 0;
  int16_t target_drawn_column = 0;
  int16_t target_direction = 0;  // kRightward or kLeftward
  int16_t bomb_counter = 0;
};

constexpr int16_t kLastLevel = 6;

constexpr int16_t kRightward = 0;
constexpr int16_t kLeftward = 1;

// Game shell
void shooter_main();
void draw_menu_marker(int16_t previous_row, int16_t row);
void play_game(GameState& game);
void show_victory();
void show_defeat();

// Playfield and cannon
void draw_playfield();
void draw_status_panel(int16_t level, int16_t total_score);
void draw_ammo(int16_t ammo);
void draw_cannon(const GameState& game, int16_t column, int16_t& drawn_column);

// Round loop
void play_round(GameState& game);

// Target, shots and bombs
void step_target(GameState& game, int16_t cannon_column);
void fire_shot(GameState& game, int16_t cannon_column, int16_t& ammo);

// Tunes
void play_note(int hz, int ms);
void tune_first_level();
void tune_level_start();
void tune_defeat();
void tune_victory();

}  // namespace shooter
