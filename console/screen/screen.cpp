/*
 * Applies writes to a grid of cells, each stored with the attribute in force at that moment, so
 * later colour changes leave old text alone. Text and control codes enter through put, which moves
 * the cursor and scrolls at the bottom row.
 */
#include "console/screen/screen.h"

namespace con {
namespace {
constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
}  // namespace

// attr_ is declared before normal_attr_, so the copy already lacks the blink bit.
Screen::Screen(uint8_t normal_attr) : attr_(normal_attr & ~kBlinkBit), normal_attr_(attr_) {
  clear();
}

void Screen::clear() {
  for (auto& row : cells_) row.fill(Cell{' ', attr_});
  column_ = row_ = 1;
  changed = true;
}

void Screen::go_to(int column, int row) {
  if (column < 1 || column > columns_ || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
  changed = true;
}

void Screen::set_color(int colour) {
  uint8_t foreground = colour & 0x0F;
  uint8_t blink = colour > 15 ? kBlinkBit : 0;
  // Keeps the background bits: colour 30 on blue gives 0x10 | 14 | 0x80 = 0x9E.
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | foreground | blink);
}

void Screen::set_background(int colour) {
  // Keeps foreground and blink; only three bits fit, so colour 9 becomes 1.
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void Screen::set_mode(int mode) {
  columns_ = mode == kMode40Columns ? kNarrowColumns : kWideColumns;
  attr_ = normal_attr_;
  clear();
}

bool Screen::put(uint8_t code) {
  changed = true;
  switch (code) {
    case kBell: return true;
    case kBackspace:
      if (column_ > 1) --column_;
      return false;
    case kLineFeed: advance_row(); return false;
    case kCarriageReturn: column_ = 1; return false;
    default:
      cells_[row_ - 1][column_ - 1] = Cell{code, attr_};
      // Wraps at once, not at the next character: filling the last cell of the bottom row scrolls
      // the screen.
      if (++column_ > columns_) new_line();
      return false;
  }
}

void Screen::new_line() {
  column_ = 1;
  advance_row();
  changed = true;
}

void Screen::advance_row() {
  if (row_ < kRows) {
    ++row_;
  } else {
    scroll_up();
  }
}

void Screen::scroll_up() {
  for (int r = 0; r + 1 < kRows; ++r) cells_[r] = cells_[r + 1];
  // The new row takes the current attribute, background included, not the normal one.
  cells_[kRows - 1].fill(Cell{' ', attr_});
}

}  // namespace con
