/*
 * Checks the text screen model directly, with no terminal: what a write leaves in the cells, where
 * the cursor goes and which attribute later writes and clears use. Each test drives its own Screen
 * and reads back cells, cursor and attribute. Columns and rows count from 1. An attribute byte
 * holds the foreground in its low four bits, the background in the next three and blink in the top
 * one.
 */
#include "console/screen/screen.h"

#include <gtest/gtest.h>

namespace con {
namespace {

// The wrap comes with the write itself, not with the next character.
TEST(Screen, WritesWrapAfterTheLastColumn) {
  Screen s;
  s.go_to(80, 3);
  s.put('A');
  EXPECT_EQ(s.at(80, 3).code, 'A');
  EXPECT_EQ(s.cursor_column(), 1);
  EXPECT_EQ(s.cursor_row(), 4);
}

TEST(Screen, BottomRightWriteScrollsUpOneRow) {
  Screen s;
  s.go_to(1, 1);
  s.put('T');
  s.go_to(1, 25);
  s.put('B');
  s.go_to(80, 25);
  s.set_color(4);
  // The X is stored before the scroll, so it ends up on row 24 with the rest of its row.
  s.put('X');
  EXPECT_EQ(s.at(1, 1).code, ' ');  // row 1 went off the top
  EXPECT_EQ(s.at(1, 24).code, 'B');
  EXPECT_EQ(s.at(80, 24).code, 'X');
  EXPECT_EQ(s.at(1, 25).attr, 4);  // the new row is blank in the current attribute
  EXPECT_EQ(s.cursor_column(), 1);
  EXPECT_EQ(s.cursor_row(), 25);
}

TEST(Screen, ControlCodes) {
  struct Case {
    int column, row;
    uint8_t code;
    int want_column, want_row;
    bool bell;
  } cases[] = {
      {5, 5, 7, 5, 5, true},   {5, 5, 8, 4, 5, false},  {1, 5, 8, 1, 5, false},
      {5, 5, 10, 5, 6, false}, {5, 5, 13, 1, 5, false}, {5, 25, 10, 5, 25, false},
  };
  for (const Case& c : cases) {
    Screen s;
    s.go_to(c.column, c.row);
    s.put('q');
    // Writing the q moved the cursor on, so it is put back for the control code to act on the q's
    // own cell.
    s.go_to(c.column, c.row);
    EXPECT_EQ(s.put(c.code), c.bell) << int(c.code);
    EXPECT_EQ(s.cursor_column(), c.want_column) << int(c.code);
    EXPECT_EQ(s.cursor_row(), c.want_row) << int(c.code);
    const int scrolled = c.code == 10 && c.row == 25 ? 1 : 0;  // a line feed on the last row
    EXPECT_EQ(s.at(c.column, c.row - scrolled).code, 'q') << "control codes draw nothing";
  }
}

TEST(Screen, OffScreenGotoIsIgnored) {
  Screen s;
  s.go_to(7, 8);
  // Each pair has one bad coordinate, and the good one must not be applied either: {81, 5} leaves
  // the row at 8.
  for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) s.go_to(column, row);
  EXPECT_EQ(s.cursor_column(), 7);
  EXPECT_EQ(s.cursor_row(), 8);
  s.set_mode(kMode40Columns);
  // Column 41 is valid in 80 columns but not here, so the cursor stays where the mode change put
  // it.
  s.go_to(41, 1);
  EXPECT_EQ(s.cursor_column(), 1);
}

TEST(Screen, ColourAndBackgroundRules) {
  Screen s;
  s.set_background(1);
  // 23 is 16 for blink plus colour 7; with background 1 that makes 0x97.
  s.set_color(23);
  EXPECT_EQ(s.attribute(), 0x80 | 0x10 | 7) << "23 is blinking light grey";
  s.set_color(4);
  EXPECT_EQ(s.attribute(), 0x14) << "blink off, background kept";
  s.set_background(9);
  EXPECT_EQ(s.attribute(), 0x14) << "only 0 to 7 of a background";
  // 8 keeps only its low three bits and becomes 0, as the 9 above became the 1 already set.
  // Ignoring large values would leave 0x14 here.
  s.set_background(8);
  EXPECT_EQ(s.attribute(), 0x04);
  s.set_color(31);
  s.set_background(3);
  EXPECT_EQ(s.attribute(), 0x80 | 0x30 | 15) << "foreground and blink kept";
}

TEST(Screen, ClearFillsInTheCurrentAttribute) {
  Screen s;
  s.set_background(2);
  s.set_color(14);
  s.go_to(9, 9);
  s.clear();
  EXPECT_EQ(s.at(80, 25), (Cell{' ', 0x2E}));
  EXPECT_EQ(s.cursor_column(), 1);
  EXPECT_EQ(s.cursor_row(), 1);
}

TEST(Screen, TextModeClearsAndRestoresTheNormalAttribute) {
  Screen s(0x1F);
  s.set_color(4);
  s.set_mode(kMode40Columns);
  EXPECT_EQ(s.columns(), 40);
  EXPECT_EQ(s.attribute(), 0x1F);
  s.go_to(40, 2);
  s.put('z');
  EXPECT_EQ(s.cursor_column(), 1) << "40 columns wrap at 40";
  EXPECT_EQ(s.cursor_row(), 3);
  s.set_mode(kMode80Columns);
  EXPECT_EQ(s.columns(), 80);
  // The z is gone: going back to 80 columns clears the screen too.
  EXPECT_EQ(s.at(40, 2).code, ' ');
}

TEST(Screen, NormalAttributeDropsTheBlinkBit) {
  Screen s(0x87);
  EXPECT_EQ(s.at(1, 1).attr, 7) << "the screen is cleared in the normal attribute";
  s.set_color(kYellow + kBlink);
  s.set_mode(kMode80Columns);
  EXPECT_EQ(s.attribute(), 7) << "a text mode gives the normal attribute back, without blink";
}

}  // namespace
}  // namespace con
