// The text screen model: 25 rows of 80 (or 40) cells, a cursor and the current attribute.
// Pure state and the PC's write rules; it knows nothing of how it is shown.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen/screen_names.h"

namespace con {

struct Cell {
  uint8_t code = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

constexpr int kRows = 25;
constexpr int kWideColumns = 80;
constexpr int kNarrowColumns = 40;
constexpr uint8_t kLightGreyOnBlack = kLightGrey | kBlack << 4;
constexpr uint8_t kBlinkBit = 0x80;

class Screen {
 public:
  explicit Screen(uint8_t normal_attr = kLightGreyOnBlack);

  int columns() const { return columns_; }
  // Cell at (column, row), both 1-based and on the screen.
  const Cell& at(int column, int row) const { return cells_[row - 1][column - 1]; }
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }
  uint8_t attribute() const { return attr_; }

  void clear();
  void go_to(int column, int row);  // off the screen: ignored
  void set_color(int colour);
  void set_background(int colour);
  void set_mode(int mode);  // clears; attribute back to normal
  // Writes one byte at the cursor with the control codes 7, 8, 10 and 13; true for a bell.
  bool put(uint8_t code);
  void new_line();

  // Raised by every change; whoever shows the screen lowers it.
  bool changed = true;

 private:
  void advance_row();
  void scroll_up();

  std::array<std::array<Cell, kWideColumns>, kRows> cells_;
  int columns_ = kWideColumns;
  int column_ = 1;
  int row_ = 1;
  uint8_t attr_;
  uint8_t normal_attr_;
};

}  // namespace con
