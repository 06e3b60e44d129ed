// The built program on a pseudo-terminal: a note played, then the menu's exit.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "support/pty_session.h"

namespace {

using con::testing::PtySession;

TEST(PianoTerminal, PlaysANoteAndLeavesThroughTheMenu) {
  PtySession session(TEXTSUITE_BIN_DIR "/piano");
  ASSERT_TRUE(session.wait_for_text("ZENÉLŐ PROGRAM"));
  EXPECT_EQ(session.cell(25, 10).fg, con::kLightGreen);
  EXPECT_EQ(session.cell(10, 15).fg, con::kLightRed);

  session.send("5");
  // The offset counts from 0, so 21 is screen column 22, where this syllable belongs.
  ASSERT_TRUE(session.wait_until([&] { return session.row_text(17).find("SZÓ") == 21; }));
  const std::string blank(80, ' ');
  // The row goes blank again when the note ends; waiting for that keeps key 9 from being sent
  // during the note.
  ASSERT_TRUE(session.wait_until([&] { return session.row_text(17) == blank; }));

  session.send("9");
  ASSERT_TRUE(session.wait_for_text("Melyiket választod ?"));
  session.send("2");
  EXPECT_EQ(session.wait_exit(), 0);
  // Finding nothing but blanks and newlines means the exit cleared the menu too.
  EXPECT_EQ(session.screen_text().find_first_not_of(" \n"), std::string::npos);
  EXPECT_TRUE(session.modes_restored());
}

}  // namespace
