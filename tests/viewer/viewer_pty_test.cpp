// The built viewer on a terminal: a hexadecimal dump from the title to the end.
#include <termios.h>

#include "support/dialogue.h"
#include "support/pty_session.h"
#include "viewer_fixture.h"

namespace viewer::testing {
namespace {

using con::testing::converse;
using con::testing::PtySession;

TEST_F(ViewerTest, HexDumpOnATerminalFromTitleToEnd) {
  write_file("fájl.bin", counting_bytes(25));
  PtySession session(TEXTSUITE_BIN_DIR "/viewer", {}, dir_);
  ASSERT_TRUE(
      converse(session, {{"FILE OLVASÓ PROGRAM", " "},
                         {"2: NYOMTATÁS", "1"},
                         {"3: KARAKTERES", "2"},
                         {"Adja meg a file nevét,és a teljes elérési útvonalát", "fájl.bin\r"}}));
  ASSERT_TRUE(session.wait_for_text(" 18,"));
  EXPECT_EQ(session.row_text(1), hex_line(0, 24) + std::string(7, ' '));
  EXPECT_EQ(session.row_text(2).substr(0, 5), " 18, ");
  session.send("\x1b");  // at the final key ESC simply goes on
  EXPECT_EQ(session.wait_exit(), 0);
  std::string blank_screen;
  for (int row = 1; row <= 25; ++row) blank_screen += blank_row() + "\n";
  EXPECT_EQ(session.screen_text(), blank_screen);
  EXPECT_TRUE(session.modes_restored());
}

}  // namespace
}  // namespace viewer::testing
