// The built game on a pseudo-terminal: what a user's terminal shows of the menu and a level.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/pty_session.h"

namespace {

using con::testing::PtySession;

std::string line_of(const char* first, const char* fill, const char* last) {
  std::string s(first);
  for (int i = 0; i < 78; ++i) s += fill;
  return s + last;
}

TEST(ShooterTerminal, MenuLevelEscapeAndExit) {
  PtySession session(TEXTSUITE_BIN_DIR "/shooter");
  ASSERT_TRUE(session.wait_for_text("ÚJ JÁTÉK"));
  EXPECT_EQ(session.row_text(5).substr(9, 52),
            "Válasszon a \"TAB\" billentyűvel és nyomjon ENTER-t");
  EXPECT_EQ(session.cell(10, 5).fg, con::kRed);
  EXPECT_EQ(session.cell(30, 14).fg, con::kYellow);
  EXPECT_EQ(session.cell(29, 13).text, "█");
  EXPECT_EQ(session.cell(29, 13).fg, con::kGreen);

  session.send("\r");
  ASSERT_TRUE(session.wait_for_text("LÖVEDÉK"));
  EXPECT_EQ(session.row_text(1), line_of("╔", "═", "╗"));
  EXPECT_EQ(session.row_text(21), line_of("╠", "═", "╣"));
  EXPECT_EQ(session.row_text(24), line_of("╚", "═", "╝"));
  EXPECT_EQ(session.cell(1, 10).text, "║");
  EXPECT_EQ(session.cell(1, 1).fg, con::kWhite);
  EXPECT_NE(session.row_text(23).find("1.PÁLYA"), std::string::npos);
  EXPECT_NE(session.row_text(22).find("MOZGÁS,LÖVÉS: NYILAK"), std::string::npos);
  EXPECT_NE(session.row_text(23).find("KILÉPÉS:ESC, SZÜNET:SPACE"), std::string::npos);
  EXPECT_NE(session.row_text(22).find("PONTSZÁM"), std::string::npos);
  EXPECT_EQ(session.cell(2, 23).fg, con::kBrown);
  EXPECT_EQ(session.cell(30, 19).text, "█");
  EXPECT_EQ(session.cell(30, 19).fg, con::kLightBlue);

  // The gauge shows once the start tune has played; then ESC leaves for the menu.
  ASSERT_TRUE(session.wait_until([&] { return session.cell(4, 22).text == "▓"; }, 6000));
  session.send("\x1b");
  ASSERT_TRUE(session.wait_for_text("REKORDOK", 3000));

  session.send("\t\r");  // "KILÉPÉS"
  EXPECT_EQ(session.wait_exit(), 0);
  const std::string blank_row(80, ' ');
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.row_text(row), blank_row) << row;
  EXPECT_TRUE(session.modes_restored());
}

// Ctrl and Alt with an arrow give the PC other scan codes, which the game ignores as the PC's
// did: only the plain Right moves the cannon, and Alt+Up neither fires nor, as rxvt sends it
// after an ESC, gives the game up.
TEST(ShooterTerminal, CtrlRightAndAltUpAreNotTheGamesKeys) {
  PtySession session(TEXTSUITE_BIN_DIR "/shooter");
  ASSERT_TRUE(session.wait_for_text("ÚJ JÁTÉK"));
  session.send("\r");
  ASSERT_TRUE(session.wait_until([&] { return session.cell(6, 22).text == "▓"; }, 6000))
      << "three shots in hand once the start tune has played";
  session.send("\x1b[1;5C\x1b[1;3A\x1b\x1b[A\x1b[C");  // xterm's Ctrl+Right, Alt+Up; rxvt's Alt+Up
  ASSERT_TRUE(session.wait_until([&] { return session.cell(31, 19).text == "█"; }));
  EXPECT_FALSE(session.wait_until([&] { return session.cell(32, 19).text == "█"; }, 500))
      << "one column, for the plain Right";
  EXPECT_EQ(session.cell(6, 22).text, "▓") << "no shot fired";
  session.send("\x1b");
  ASSERT_TRUE(session.wait_for_text("REKORDOK", 3000));
  session.send("\t\r");
  EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
