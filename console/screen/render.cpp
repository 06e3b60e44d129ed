/*
 * Turns the screen model into escape sequences by comparing each cell with a copy of what was last
 * sent. For a cell that differs, render moves the cursor, sets the colours and writes the glyph,
 * and each step leaves out what the terminal already has in force. That saving rests on the
 * remembered cells, cursor and colours, so the bytes must reach the terminal in full and in order;
 * after anything else writes there, invalidate is needed.
 */
#include "console/screen/render.h"

#include <cstdio>
#include <cstring>

#include "console/screen/palette.h"
#include "console/text/cp852.h"

namespace con {
namespace {

constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr int kTerminalColumns = 80;

// PC colour order (blue first) to the terminal's (red first).
constexpr std::array<int, 8> kAnsiOrder = {0, 4, 2, 6, 1, 5, 3, 7};
// The nearest colours of the 256-colour palette's cube and grey ramp, by PC colour number;
// brown is 130 (#AF5F00), not the olive yellow of the standard colour 3.
constexpr std::array<int, 16> kPalette256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                             240, 63, 83, 87, 203, 207, 227, 231};

}  // namespace

char32_t cell_glyph(uint8_t code) {
  constexpr uint8_t kSoftHyphen = 240;
  return code == kSoftHyphen ? U'-' : glyph_of(code);
}

int last_row_shown(const Screen& screen) {
  for (int row = kRows; row >= 1; --row) {
    for (int column = 1; column <= screen.columns(); ++column) {
      const Renderer::Look look = Renderer::look_of(screen.at(column, row), true);
      if (!look.blank() || look.bg != 0) return row;
    }
  }
  return 0;
}

Renderer::Look Renderer::look_of(const Cell& cell, bool blink_visible) {
  // The low four bits are the foreground, the next three the background, the top one blink: 0x9E
  // is 14 on 1, blinking.
  Look look{cell.code, static_cast<uint8_t>(cell.attr & 0x0F),
            static_cast<uint8_t>((cell.attr >> 4) & 0x07)};
  // Hidden by painting the glyph in its background colour; the changed look is what makes render
  // send the cell again.
  if ((cell.attr & kBlinkBit) && !blink_visible) look.fg = look.bg;
  return look;
}

void Renderer::append_colour(bool background, uint8_t colour, std::string& out) const {
  char text[24];
  if (depth_ == ColourDepth::truecolor) {
    const Rgb& c = kPalette[colour];
    std::snprintf(text, sizeof text, "%d;2;%d;%d;%d", background ? 48 : 38, c.red, c.green, c.blue);
  } else if (depth_ == ColourDepth::palette256) {
    std::snprintf(text, sizeof text, "%d;5;%d", background ? 48 : 38, kPalette256[colour]);
  } else {
    // Bright foregrounds start at 90: colour 12 gives 90 + kAnsiOrder[4] = 91. Backgrounds stay
    // within 0 to 7, so blue is 40 + 4 = 44.
    int base = background ? 40 : (colour >= 8 ? 90 : 30);
    std::snprintf(text, sizeof text, "%d", base + kAnsiOrder[colour & 7]);
  }
  out += text;
}

void Renderer::set_colours(uint8_t fg, uint8_t bg, std::string& out) {
  if (fg == fg_ && bg == bg_) return;
  out += "\x1b[";
  if (fg != fg_) append_colour(false, fg, out);
  // Both changes share one sequence: from 7 on 0 to 14 on 1, the 16-colour terminal gets "93;44"
  // between the bracket and the m.
  if (fg != fg_ && bg != bg_) out += ';';
  if (bg != bg_) append_colour(true, bg, out);
  out += 'm';
  fg_ = fg;
  bg_ = bg;
}

void Renderer::move_to(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  char best[32];
  // The absolute move works from anywhere, so it stands when the position is unknown (0) or both
  // row and column change.
  std::snprintf(best, sizeof best, "\x1b[%d;%dH", row, column);
  if (row == row_ && column_ > 0) {
    // Along the same row a relative move is shorter.
    char relative[16];
    if (column == 1) {
      std::snprintf(relative, sizeof relative, "\r");
    } else if (column > column_) {
      std::snprintf(relative, sizeof relative, "\x1b[%dC", column - column_);
    } else {
      std::snprintf(relative, sizeof relative, "\x1b[%dD", column_ - column);
    }
    // From column 10 to 13 on row 12, the relative move takes 4 bytes and the absolute one 8.
    if (std::strlen(relative) < std::strlen(best)) std::strcpy(best, relative);
  } else if (column == column_ && row_ > 0) {
    char relative[16];
    if (row > row_) {
      std::snprintf(relative, sizeof relative, "\x1b[%dB", row - row_);
    } else {
      std::snprintf(relative, sizeof relative, "\x1b[%dA", row_ - row);
    }
    if (std::strlen(relative) < std::strlen(best)) std::strcpy(best, relative);
  }
  out += best;
  row_ = row;
  column_ = column;
}

void Renderer::render(const Screen& screen, bool blink_visible, std::string& out) {
  // In 40-column mode a cell is two terminal columns wide, so cell 5 starts at terminal column 9.
  const int width = kTerminalColumns / screen.columns();  // terminal columns per cell
  if (!valid_ || screen.columns() != columns_) {
    out += kResetAttributes;
    out += kClearScreen;
    // Unknown colours and position make the first painted cell send all of them in full.
    fg_ = bg_ = -1;
    row_ = column_ = 0;
  }
  // Must be worked out before columns_ takes the new width, or a mode change would look like no
  // change.
  const bool repaint_all = !valid_ || screen.columns() != columns_;
  columns_ = screen.columns();
  blinking_cells_ = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      const Cell& cell = screen.at(column, row);
      // Counted before unchanged cells are skipped, so shows_blink covers the whole frame.
      if (cell.attr & kBlinkBit) ++blinking_cells_;
      Look look = look_of(cell, blink_visible);
      Look& shown = shown_[row - 1][column - 1];
      if (!repaint_all && look == shown) continue;
      shown = look;
      int terminal_column = (column - 1) * width + 1;
      move_to(row, terminal_column, out);
      // A blank keeps the foreground in force rather than send a change nobody sees.
      set_colours(look.blank() && fg_ >= 0 ? static_cast<uint8_t>(fg_) : look.fg, look.bg, out);
      append_utf8(out, cell_glyph(look.code));
      // The space fills the cell's second column with the same background.
      if (width == 2) out += ' ';
      // Writing moved the terminal's cursor along, so a changed neighbour to the right needs no
      // move.
      column_ = terminal_column + width;
      if (column_ > kTerminalColumns) row_ = column_ = 0;  // no autowrap: the cursor sticks
    }
  }
  valid_ = true;
  move_to(screen.cursor_row(), (screen.cursor_column() - 1) * width + 1, out);
}

}  // namespace con
