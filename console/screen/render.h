// Screen model to terminal bytes: only what differs from what the terminal already shows. The
// terminal is one of the xterm family with autowrap off.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/screen/screen.h"

namespace con {

// Blinking cells are shown and hidden by turns, this long each, timed by the program itself.
constexpr int kBlinkHalfPeriodMs = 250;

// The colours a terminal is sent: the 16 standard ones, the 256-colour palette, or 24-bit
// colour with the exact CGA palette.
enum class ColourDepth { standard16, palette256, truecolor };

// The glyph a terminal cell shows for a code: the code page's, but for the soft hyphen (240),
// which some terminals draw with no width at all (kitty), shifting the rest of the row: a plain
// hyphen of one column there.
char32_t cell_glyph(uint8_t code);

// The last row that shows anything (a glyph, or a colour other than black), 0 for none.
int last_row_shown(const Screen& screen);

class Renderer {
 public:
  explicit Renderer(ColourDepth depth) : depth_(depth) {}

  // Appends to `out` the bytes that bring the terminal to `screen`, blinking cells shown when
  // `blink_visible`. Nothing at all when the terminal already shows it.
  void render(const Screen& screen, bool blink_visible, std::string& out);
  // The terminal's content is unknown (start, resize, resume): the next frame paints it all.
  void invalidate() { valid_ = false; }
  // True when the last frame holds a blinking cell, which needs frames on a timer.
  bool shows_blink() const { return blinking_cells_ > 0; }

 private:
  struct Look {
    uint8_t code = 0;
    uint8_t fg = 0;
    uint8_t bg = 0;
    // A blank shows only its background, so its foreground does not matter.
    bool blank() const { return code == ' ' || code == 0; }
    bool operator==(const Look& other) const {
      if (blank() && other.blank()) return bg == other.bg;
      return code == other.code && fg == other.fg && bg == other.bg;
    }
  };
  static Look look_of(const Cell& cell, bool blink_visible);
  friend int last_row_shown(const Screen& screen);
  void move_to(int row, int column, std::string& out);
  void set_colours(uint8_t fg, uint8_t bg, std::string& out);
  void append_colour(bool background, uint8_t colour, std::string& out) const;

  ColourDepth depth_;
  bool valid_ = false;
  int columns_ = kWideColumns;
  std::array<std::array<Look, kWideColumns>, kRows> shown_{};
  int blinking_cells_ = 0;
  int row_ = 0;  // terminal cursor, 0 when unknown
  int column_ = 0;
  int fg_ = -1;  // colours in force on the terminal, -1 when unknown
  int bg_ = -1;
};

}  // namespace con
