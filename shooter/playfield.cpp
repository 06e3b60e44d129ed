// The fixed picture of a level: the frame, the status panel, the ammunition gauge, the cannon.
#include <string_view>

#include "console/console.h"
#include "shooter/shooter.h"

namespace shooter {

using namespace con::literals;

namespace {

constexpr int kLeftEdge = 1;
constexpr int kRightEdge = 80;
constexpr int kTopBorderRow = 1;
constexpr int kSeparatorRow = 21;
constexpr int kBottomBorderRow = 24;

constexpr uint8_t kDoubleHorizontal = 205;  // ═
constexpr uint8_t kDoubleVertical = 186;    // ║
constexpr uint8_t kTopLeft = 201;           // ╔
constexpr uint8_t kTopRight = 187;          // ╗
constexpr uint8_t kBottomLeft = 200;        // ╚
constexpr uint8_t kBottomRight = 188;       // ╝
constexpr uint8_t kLeftJunction = 204;      // ╠
constexpr uint8_t kRightJunction = 185;     // ╣

constexpr int kGaugeColumn = 4;  // the first of three cells
constexpr int kGaugeRow = 22;
constexpr int kGaugeCells = 3;
constexpr uint8_t kShotInHand = 178;  // ▓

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

void write_at(int column, int row, uint8_t code) {
  con::goto_xy(column, row);
  con::write_char(code);
}

void write_text_at(Position at, std::string_view text) {
  con::goto_xy(at.column, at.row);
  con::write_text(text);
}

// Levels 1 to 6 give the light colours 9 to 14.
int cannon_colour(int16_t level) {
  return level + 8;
}

void draw_horizontal_line(int row) {
  for (int column = kLeftEdge + 1; column < kRightEdge; ++column) {
    write_at(column, row, kDoubleHorizontal);
  }
}

void draw_cannon_cells(int column, uint8_t code) {
  write_at(column - 1, kCannonBaseRow, code);
  write_at(column, kCannonBaseRow, code);
  write_at(column + 1, kCannonBaseRow, code);
  write_at(column, kCannonBarrelRow, code);
}

}  // namespace

void draw_playfield() {
  con::clear_screen();
  con::set_text_color(kWhite);
  con::goto_xy(kLeftEdge, kTopBorderRow);
  con::write_char(kTopLeft);
  for (int column = kLeftEdge + 1; column < kRightEdge; ++column)
    con::write_char(kDoubleHorizontal);
  con::write_char(kTopRight);
  for (int row = kTopBorderRow + 1; row <= kBottomBorderRow; ++row) {
    write_at(kLeftEdge, row, kDoubleVertical);
  }
  for (int row = kTopBorderRow + 1; row <= kBottomBorderRow; ++row) {
    write_at(kRightEdge, row, kDoubleVertical);
  }
  draw_horizontal_line(kSeparatorRow);
  write_at(kLeftEdge, kSeparatorRow, kLeftJunction);
  write_at(kRightEdge, kSeparatorRow, kRightJunction);
  write_at(kLeftEdge, kBottomBorderRow, kBottomLeft);
  write_at(kRightEdge, kBottomBorderRow, kBottomRight);
  draw_horizontal_line(kBottomBorderRow);
}

void draw_status_panel(int16_t level, int16_t total_score) {
  con::set_text_color(kBrown);
  write_text_at(kAmmoLabel, "LÖVEDÉK"_cp852);
  con::goto_xy(kLevelFigure.column, kLevelFigure.row);
  con::write_int(level);
  con::write_text(".PÁLYA"_cp852);
  write_text_at(kKeysHelp, "MOZGÁS,LÖVÉS: NYILAK"_cp852);
  write_text_at(kLeaveHelp, "KILÉPÉS:ESC, SZÜNET:SPACE"_cp852);
  write_text_at(kScoreLabel, "PONTSZÁM"_cp852);
  con::goto_xy(kScoreFigure.column, kScoreFigure.row);
  con::write_int(total_score);
}

void draw_ammo(int16_t ammo) {
  for (int cell = 0; cell < kGaugeCells; ++cell) write_at(kGaugeColumn + cell, kGaugeRow, ' ');
  for (int k = 1; k <= ammo; ++k) write_at(kGaugeColumn - 1 + k, kGaugeRow, kShotInHand);
}

void draw_cannon(const GameState& game, int16_t column, int16_t& drawn_column) {
  con::set_text_color(cannon_colour(game.level));
  draw_cannon_cells(drawn_column, ' ');
  draw_cannon_cells(column, kBlock);
  drawn_column = column;
}

}  // namespace shooter
