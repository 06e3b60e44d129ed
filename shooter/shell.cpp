// The program around the play: the main menu, the six levels, victory and defeat.
#include <string_view>

#include "console/console.h"
#include "console/files.h"
#include "shooter/shooter.h"

namespace shooter {

using namespace con::literals;

namespace {

constexpr int kPromptColumn = 10;
constexpr int kPromptRow = 5;
constexpr int kItemColumn = 30;

// The marker's top row also serves as the item's identity: choose_menu_item returns it and
// shooter_main switches on it. The four rows must stay kMarkerStep apart for TAB to land on them.
constexpr int16_t kRecordsMarker = 9;
constexpr int16_t kNewGameMarker = 13;
constexpr int16_t kExitMarker = 17;
constexpr int16_t kFileMarker = 21;
constexpr int16_t kMarkerStep = 4;
constexpr int kMarkerLeft = 29;
constexpr int kMarkerRight = 40;

constexpr int kMessageColumn = 10;
constexpr int kMessageRow = 10;
constexpr int kVictoryFrames = 15;
constexpr int kVictoryFrameMs = 500;

// The item's text stands one row below the top of its marker.
void write_item(int16_t marker_row, std::string_view text) {
  con::write_at(kItemColumn, marker_row + 1, text);
}

void draw_menu() {
  con::clear_screen();
  con::set_text_color(con::kRed);
  con::set_text_background(con::kBlack);
  con::write_at(kPromptColumn, kPromptRow,
                "Válasszon a \"TAB\" billentyűvel és nyomjon ENTER-t"_cp852);
  con::set_text_color(con::kYellow);
  write_item(kRecordsMarker, "REKORDOK"_cp852);
  write_item(kNewGameMarker, "ÚJ JÁTÉK"_cp852);
  write_item(kExitMarker, "KILÉPÉS"_cp852);
  write_item(kFileMarker, "FILE"_cp852);
}

int16_t next_marker_row(int16_t row) {
  row += kMarkerStep;
  // From 17 the step gives 21, the last item; from 21 it gives 25, which wraps to 9.
  return row > kFileMarker ? kRecordsMarker : row;
}

// Reads keys until ENTER; TAB moves the marker. Returns the top row of the chosen marker.
int16_t choose_menu_item() {
  // No marker is on the screen yet. The previous row only gives the first drawing something
  // harmless to blank, and the choice starts on the new game.
  int16_t marker_previous_row = kRecordsMarker;
  int16_t marker_row = kNewGameMarker;
  draw_menu_marker(marker_previous_row, marker_row);
  for (;;) {
    uint8_t key = con::read_key();
    if (key == con::kKeyEnter) return marker_row;
    if (key == con::kKeyTab) {
      marker_previous_row = marker_row;
      marker_row = next_marker_row(marker_row);
      draw_menu_marker(marker_previous_row, marker_row);
    }
  }
}

// Draws a hollow box three rows high. For top row 13 it fills rows 13 and 15 from column 29 to 40,
// but on row 14 only the two end columns, so the item's text between them survives both drawing
// and erasing.
void fill_marker_frame(int16_t top_row, uint8_t code) {
  for (int column = kMarkerLeft; column <= kMarkerRight; ++column) {
    con::write_at(column, top_row, code);
    con::write_at(column, top_row + 2, code);
  }
  for (int column : {kMarkerLeft, kMarkerRight}) {
    con::write_at(column, top_row + 1, code);
  }
}

void clear_to_white_on_black() {
  con::set_text_color(con::kWhite);
  con::set_text_background(con::kBlack);
  con::clear_screen();
}

void write_cheer(int colour) {
  con::set_text_color(colour);
  con::write_text("HURRÁ"_cp852);
}

}  // namespace

void shooter_main() {
  GameState game;
  con::clear_screen();
  game.total_score = 0;
  for (;;) {
    // Drawn anew on each round, because a finished game leaves other contents on the screen.
    draw_menu();
    switch (choose_menu_item()) {
      case kNewGameMarker: play_game(game); break;
      case kExitMarker: clear_to_white_on_black(); con::halt(0);
      default:  // "REKORDOK" and "FILE" leave the menu standing
        con::halt(0);
    }
  }
}

// Erasing comes first, so the marker would still be visible if both rows were the same.
void draw_menu_marker(int16_t previous_row, int16_t row) {
  con::set_text_color(con::kBlack);
  fill_marker_frame(previous_row, ' ');
  con::set_text_color(con::kGreen);
  fill_marker_frame(row, con::kFullBlock);
  con::set_text_color(con::kWhite);
}

void play_game(GameState& game) {
  game.level = 1;
  for (;;) {
    // Needed for every level: the one before ended as target_hit, and play_round plays its opening
    // tune only from this state.
    game.round_state = RoundState::round_starting;
    // Comes before play_round, which writes the status panel into this frame; the other order
    // would clear the panel away.
    draw_playfield();
    play_round(game);
    // A lost or abandoned level returns before the addition, so its remaining bonus is not
    // counted.
    if (game.round_state == RoundState::game_over) return;
    game.total_score += game.level_bonus;
    // Tested after the bonus is added, so the last level counts as well.
    if (game.level == kLastLevel) {
      show_victory();
      clear_to_white_on_black();
      con::tone_off();
      return;
    }
    ++game.level;
  }
}

void show_victory() {
  con::set_text_mode(con::kMode40Columns);
  // Fifteen frames of 500 ms take 7.5 seconds, the tune aside. The frame number doubles as the
  // background colour, 1 to 15.
  for (int frame = 1; frame <= kVictoryFrames; ++frame) {
    con::set_text_background(frame);
    con::set_text_color(con::kGreen);
    con::clear_screen();
    // Set after the clearing, so the words stand on black against the coloured screen.
    con::set_text_background(con::kBlack);
    con::goto_xy(kMessageColumn, kMessageRow);
    // The three words follow one another from the cursor, five letters each, and fill columns 10
    // to 24, well within the 40 of this mode.
    write_cheer(con::kGreen);
    write_cheer(con::kYellow);
    write_cheer(con::kRed);
    con::delay_ms(kVictoryFrameMs);
    // Waits for the first frame to be shown and is not repeated on the others.
    if (frame == 1) tune_victory();
  }
  // The menu prompt and the playfield are laid out for 80 columns, so the mode has to be back
  // before either is drawn.
  con::set_text_mode(con::kMode80Columns);
}

// Leaves round_state alone: play_game ends only when it finds game_over there, so showing this
// message does not by itself end the game.
void show_defeat() {
  con::clear_screen();
  con::set_text_color(con::kWhite);
  con::write_at(kMessageColumn, kMessageRow, "SAJNOS ELVESZTETTE A JÁTÉKOT"_cp852);
  tune_defeat();
}

}  // namespace shooter
