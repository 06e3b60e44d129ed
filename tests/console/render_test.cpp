// The renderer's bytes, fed to a real terminal emulator, show the screen model.
#include "console/screen/render.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <random>

#include "console/screen/screen.h"
#include "console/terminal/terminal_modes.h"
#include "console/text/cp852.h"

namespace con {
namespace {

class Emulator {
 public:
  Emulator() : vt_(vterm_new(25, 80)), screen_(vterm_obtain_screen(vt_)) {
    vterm_set_utf8(vt_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  VTermScreenCell cell(int column, int row) const {
    VTermScreenCell c;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    return c;
  }
  std::string text(int column, int row) const {
    std::string s;
    VTermScreenCell c = cell(column, row);
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) append_utf8(s, c.chars[i]);
    return s.empty() ? " " : s;
  }
  uint32_t rgb(VTermColor colour) const {
    vterm_screen_convert_color_to_rgb(screen_, &colour);
    return (uint32_t{colour.rgb.red} << 16) | (uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
  }
  VTermPos cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// Feeds the terminal the renderer's full repaint of the screen, as at a program's start.
void show_full_repaint(Emulator& term, const Screen& screen, ColourDepth depth) {
  Renderer renderer(depth);
  std::string bytes;
  renderer.render(screen, true, bytes);
  term.feed(bytes);
}

void write(Screen& s, int column, int row, std::string_view utf8) {
  s.go_to(column, row);
  for (char ch : to_cp852(utf8)) s.put(static_cast<uint8_t>(ch));
}

TEST(Renderer, EveryCodeShowsItsGlyph) {
  Screen screen;
  for (int code = 0; code < 256; ++code) {
    screen.go_to(code % 64 + 1, code / 64 + 1);
    if (code == 7 || code == 8 || code == 10 || code == 13) continue;  // controls on the screen
    screen.put(static_cast<uint8_t>(code));
  }
  Emulator term;
  show_full_repaint(term, screen, ColourDepth::standard16);
  for (int code : {0, 1, 31, 127, 176, 186, 201, 219, 254, 160, 139, 251}) {
    std::string want;
    append_utf8(want, cell_glyph(static_cast<uint8_t>(code)));
    EXPECT_EQ(term.text(code % 64 + 1, code / 64 + 1), want) << code;
  }
  EXPECT_EQ(term.text(1, 1), " ") << "code 0 is a blank";
  EXPECT_EQ(term.text(2, 1), "☺");
  EXPECT_EQ(term.text(240 % 64 + 1, 240 / 64 + 1), "-") << "the soft hyphen takes its column";
  EXPECT_EQ(term.text(128 % 64 + 1 + 11, 3), "ő");
}

TEST(Renderer, ColoursInTrueColourUseThePcPalette) {
  Screen screen;
  screen.set_color(6);
  screen.set_background(1);
  write(screen, 5, 5, "B");
  screen.set_color(14);
  screen.set_background(0);
  write(screen, 6, 5, "Y");
  Emulator term;
  show_full_repaint(term, screen, ColourDepth::truecolor);
  EXPECT_EQ(term.rgb(term.cell(5, 5).fg), 0xAA5500u) << "brown, not dark yellow";
  EXPECT_EQ(term.rgb(term.cell(5, 5).bg), 0x0000AAu);
  EXPECT_EQ(term.rgb(term.cell(6, 5).fg), 0xFFFF55u);
  EXPECT_EQ(term.rgb(term.cell(1, 1).bg), 0x000000u) << "black, whatever the terminal's default";
}

// The 16 colours as foregrounds on row 2, their dark halves as backgrounds, rendered at `depth`:
// each must arrive as the terminal's palette entry `expected` gives it.
void expect_palette_entries(ColourDepth depth, const int (&expected)[16]) {
  Screen screen;
  for (int colour = 0; colour < 16; ++colour) {
    screen.set_color(colour);
    screen.set_background(colour & 7);
    write(screen, colour + 1, 2, "x");
  }
  Emulator term;
  show_full_repaint(term, screen, depth);
  for (int colour = 0; colour < 16; ++colour) {
    VTermScreenCell c = term.cell(colour + 1, 2);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.fg)) << colour;
    EXPECT_EQ(c.fg.indexed.idx, expected[colour]) << colour;
    EXPECT_EQ(c.bg.indexed.idx, expected[colour & 7]) << colour;
  }
}

TEST(Renderer, StandardColoursMapPcOrderToTerminalOrder) {
  const int terminal_index[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  expect_palette_entries(ColourDepth::standard16, terminal_index);
}

TEST(Renderer, TwoHundredFiftySixColoursTakeTheNearestOfThePalette) {
  // The cube and grey ramp within a few steps of the CGA colours: brown is #AF5F00, not olive.
  const int palette_index[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};
  expect_palette_entries(ColourDepth::palette256, palette_index);
}

TEST(Renderer, SendsOnlyWhatChanged) {
  Screen screen;
  Renderer renderer(ColourDepth::standard16);
  std::string first, second, third;
  write(screen, 1, 1, "hello");
  renderer.render(screen, true, first);
  renderer.render(screen, true, second);
  EXPECT_EQ(second, "") << "an unchanged screen sends nothing";
  write(screen, 40, 12, "Z");
  renderer.render(screen, true, third);
  EXPECT_LT(third.size(), 20u);
  Emulator term;
  term.feed(first + third);
  EXPECT_EQ(term.text(40, 12), "Z");
  EXPECT_EQ(term.cursor().row, 11);
  EXPECT_EQ(term.cursor().col, 40) << "the cursor stands at the model's cursor";
}

// The palette entry a standard-colour terminal shows for a PC colour.
int standard_entry(int colour) {
  constexpr int kTerminalIndex[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kTerminalIndex[colour];
}

// Every cell the terminal shows is the model's: its glyph, its background, and its foreground
// unless it is blank; the cursor stands at the model's.
void expect_terminal_shows(const Emulator& term, const Screen& screen, int frame) {
  const int width = kWideColumns / screen.columns();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= screen.columns(); ++column) {
      const Cell& cell = screen.at(column, row);
      const int terminal_column = (column - 1) * width + 1;
      std::string glyph;
      append_utf8(glyph, cell_glyph(cell.code));
      const VTermScreenCell shown = term.cell(terminal_column, row);
      ASSERT_EQ(term.text(terminal_column, row), glyph)
          << "frame " << frame << ", column " << column << ", row " << row;
      ASSERT_EQ(shown.bg.indexed.idx, standard_entry((cell.attr >> 4) & 7))
          << "frame " << frame << ", column " << column << ", row " << row;
      if (cell.code != ' ' && cell.code != 0) {
        ASSERT_EQ(shown.fg.indexed.idx, standard_entry(cell.attr & 0x0F))
            << "frame " << frame << ", column " << column << ", row " << row;
      }
    }
  }
  ASSERT_EQ(term.cursor().row, screen.cursor_row() - 1) << "frame " << frame;
  ASSERT_EQ(term.cursor().col, (screen.cursor_column() - 1) * width) << "frame " << frame;
}

// Frame after frame of small edits, near one another as a program's are, so that the renderer
// moves the cursor by every kind of step; after each the terminal must show the model exactly.
TEST(Renderer, RandomEditsFrameByFrameShowTheModelInEveryCell) {
  std::mt19937 random(20270102);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Screen screen;
  Renderer renderer(ColourDepth::standard16);
  Emulator term;
  for (const TerminalMode& mode : kRunModes) term.feed(mode.set);
  for (int frame = 0; frame < 400; ++frame) {
    if (below(60) == 0) screen.set_mode(below(2) == 0 ? kMode40Columns : kMode80Columns);
    if (below(40) == 0) screen.clear();
    int column = 1 + below(screen.columns());
    int row = 1 + below(kRows);
    for (int edit = below(12); edit > 0; --edit) {
      // Mostly a step along the row or the column, now and then a jump.
      switch (below(4)) {
        case 0: column = 1 + below(screen.columns()); break;
        case 1: row = 1 + below(kRows); break;
        case 2: column = std::clamp(column + below(7) - 3, 1, screen.columns()); break;
        default: row = std::clamp(row + below(5) - 2, 1, kRows); break;
      }
      screen.go_to(column, row);
      screen.set_color(below(16));
      screen.set_background(below(8));
      const int code = below(3) == 0 ? ' ' : 32 + below(224);
      for (int count = 1 + below(3); count > 0; --count) screen.put(static_cast<uint8_t>(code));
    }
    screen.go_to(1 + below(screen.columns()), 1 + below(kRows));
    std::string bytes;
    renderer.render(screen, true, bytes);
    term.feed(bytes);
    expect_terminal_shows(term, screen, frame);
  }
}

TEST(Renderer, BlinkingCellsHideOnTheOffPhase) {
  Screen screen;
  screen.set_color(23);
  write(screen, 3, 3, "B");
  Renderer renderer(ColourDepth::standard16);
  std::string on, off;
  renderer.render(screen, true, on);
  EXPECT_TRUE(renderer.shows_blink());
  renderer.render(screen, false, off);
  Emulator term;
  term.feed(on);
  EXPECT_EQ(term.rgb(term.cell(3, 3).fg), term.rgb(term.cell(4, 3).fg)) << "shown light grey";
  term.feed(off);
  EXPECT_EQ(term.rgb(term.cell(3, 3).fg), term.rgb(term.cell(3, 3).bg))
      << "hidden in its background";
}

TEST(Renderer, NarrowModeCellsAreTwoColumnsWide) {
  Screen screen;
  screen.set_mode(kMode40Columns);
  write(screen, 10, 10, "HURRÁ");
  Emulator term;
  show_full_repaint(term, screen, ColourDepth::standard16);
  EXPECT_EQ(term.text(19, 10), "H");
  EXPECT_EQ(term.text(20, 10), " ");
  EXPECT_EQ(term.text(27, 10), "Á");
}

// libvterm, like xterm, wraps only when a glyph follows one in the last column; terminals that
// wrap at once scroll on the bottom-right glyph itself. One more glyph printed there after the
// frame, on a terminal in the run's modes, stands in for them: it must find autowrap off.
TEST(Renderer, TheBottomRightCellNeverScrollsTheTerminal) {
  Screen screen;
  write(screen, 1, 2, "top");
  screen.set_color(14);
  screen.set_background(1);
  write(screen, 80, 25, "x");  // the model scrolls: "top" on row 1, a blue bottom row
  Emulator term;
  for (const TerminalMode& mode : kRunModes) term.feed(mode.set);
  show_full_repaint(term, screen, ColourDepth::standard16);
  term.feed("\x1b[25;80Hyz");
  EXPECT_EQ(term.text(80, 24), "x");
  EXPECT_EQ(term.cell(80, 24).bg.indexed.idx, 4) << "blue";
  EXPECT_EQ(term.text(80, 25), "z") << "autowrap is off: the last column keeps the cursor";
  EXPECT_EQ(term.text(1, 1), "t") << "nothing scrolled the terminal";
}

}  // namespace
}  // namespace con
