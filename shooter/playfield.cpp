// The fixed picture of a level: the frame, the status panel, the ammunition gauge, the cannon.
#include <string_view>

#include "console/console.h"
#include "shooter/shooter.h"

namespace shooter {

using namespace con::literals;

namespace {

// The frame takes columns 1 to 80 and rows 1 to 24. The separator on row 21 leaves rows 22 and 23
// for the status panel.
constexpr int kLeftEdge = 1;
constexpr int kRightEdge = 80;
constexpr int kTopBorderRow = 1;
constexpr int kSeparatorRow = 21;
constexpr int kBottomBorderRow = 24;

constexpr int kGaugeColumn = 4;  // the first of three cells
constexpr int kGaugeRow = 22;
constexpr int kGaugeCells = 3;
constexpr uint8_t kShotInHand = con::kDarkShade;

struct Position {
  int column;
  int row;
};
constexpr Position kAmmoLabel{2, 23};
constexpr Position kLevelFigure{11, 23};
constexpr Position kKeysHelp{22, 22};
constexpr Position kLeaveHelp{22, 23};
constexpr Position kScoreLabel{60, 22};
constexpr Position kScoreFigure{63, 23};

constexpr int kCannonBaseRow = 20;
constexpr int kCannonBarrelRow = 19;

// Levels 1 to 6 give the light colours from light blue to yellow.
int cannon_colour(int16_t level) {
  // Levels count from 1, so level 1 adds nothing and level 6 adds 5.
  return con::kLightBlue + (level - 1);
}

// Covers columns 2 to 79 only, so corners and joins already standing at the edges survive it.
void draw_horizontal_line(int row) {
  for (int column = kLeftEdge + 1; column < kRightEdge; ++column) {
    con::write_at(column, row, con::kFrameHorizontal);
  }
}

// The given column is the middle of the cannon: 30 fills columns 29 to 31 on row 20 and column 30
// on row 19.
void draw_cannon_cells(int column, uint8_t code) {
  con::write_at(column - 1, kCannonBaseRow, code);
  con::write_at(column, kCannonBaseRow, code);
  con::write_at(column + 1, kCannonBaseRow, code);
  con::write_at(column, kCannonBarrelRow, code);
}

}  // namespace

void draw_playfield() {
  con::clear_screen();
  con::set_text_color(con::kWhite);
  con::write_at(kLeftEdge, kTopBorderRow, con::kFrameTopLeft);
  // Continues from the cursor the corner left behind: 78 cells bring it to column 80 for the right
  // corner.
  for (int column = kLeftEdge + 1; column < kRightEdge; ++column)
    con::write_char(con::kFrameHorizontal);
  con::write_char(con::kFrameTopRight);
  // Both verticals also run through rows 21 and 24, so the joins and bottom corners have to be
  // written after them.
  for (int row = kTopBorderRow + 1; row <= kBottomBorderRow; ++row) {
    con::write_at(kLeftEdge, row, con::kFrameVertical);
  }
  for (int row = kTopBorderRow + 1; row <= kBottomBorderRow; ++row) {
    con::write_at(kRightEdge, row, con::kFrameVertical);
  }
  draw_horizontal_line(kSeparatorRow);
  con::write_at(kLeftEdge, kSeparatorRow, con::kFrameLeftJoin);
  con::write_at(kRightEdge, kSeparatorRow, con::kFrameRightJoin);
  con::write_at(kLeftEdge, kBottomBorderRow, con::kFrameBottomLeft);
  con::write_at(kRightEdge, kBottomBorderRow, con::kFrameBottomRight);
  draw_horizontal_line(kBottomBorderRow);
}

void draw_status_panel(int16_t level, int16_t total_score) {
  con::set_text_color(con::kBrown);
  con::write_at(kAmmoLabel.column, kAmmoLabel.row, "LÖVEDÉK"_cp852);
  con::goto_xy(kLevelFigure.column, kLevelFigure.row);
  con::write_int(level);
  con::write_text(".PÁLYA"_cp852);
  con::write_at(kKeysHelp.column, kKeysHelp.row, "MOZGÁS,LÖVÉS: NYILAK"_cp852);
  con::write_at(kLeaveHelp.column, kLeaveHelp.row, "KILÉPÉS:ESC, SZÜNET:SPACE"_cp852);
  con::write_at(kScoreLabel.column, kScoreLabel.row, "PONTSZÁM"_cp852);
  con::goto_xy(kScoreFigure.column, kScoreFigure.row);
  con::write_int(total_score);
}

// Uses the text colour the caller has set. All three cells are blanked first, because a fired shot
// leaves fewer to draw: with ammo 2, columns 4 and 5 are filled and 6 stays blank. More than three
// shots would run past the blanked cells.
void draw_ammo(int16_t ammo) {
  for (int cell = 0; cell < kGaugeCells; ++cell) con::write_at(kGaugeColumn + cell, kGaugeRow, ' ');
  for (int k = 1; k <= ammo; ++k) con::write_at(kGaugeColumn - 1 + k, kGaugeRow, kShotInHand);
}

// The old cannon is erased before the new one is drawn, since a step of one column makes the two
// overlap and the reverse order would cut holes in the new picture. drawn_column then remembers
// what the next call has to erase.
void draw_cannon(const GameState& game, int16_t column, int16_t& drawn_column) {
  con::set_text_color(cannon_colour(game.level));
  draw_cannon_cells(drawn_column, ' ');
  draw_cannon_cells(column, con::kFullBlock);
  drawn_column = column;
}

}  // namespace shooter
