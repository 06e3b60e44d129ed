// The built program on a pseudo-terminal: one file printed from the title to the exit.
#include <gtest/gtest.h>

#include <string>

#include "support/fresh_directory.h"
#include "support/pty_session.h"
#include "support/virtual_run.h"

namespace {

using con::testing::PtySession;

TEST(PrintfileTerminal, PrintsOneFileFromTitleToExit) {
  con::testing::FreshDirectory fresh;
  const std::string& dir = fresh.path();
  con::testing::write_file(dir + "/levél.txt", "\x8b\x81 x\r\n");  // ő ü

  PtySession session(TEXTSUITE_BIN_DIR "/printfile", {"LPT1=" + dir + "/printout"}, dir);
  ASSERT_TRUE(session.wait_for_text("Nyomtató program"));
  session.send(" ");
  ASSERT_TRUE(session.wait_for_text("Írja be a file teljes elérési útvonalát"));
  session.send("nincs.txt\r");
  ASSERT_TRUE(session.wait_for_text("A file nem létezik"));
  session.send(" ");
  ASSERT_TRUE(session.wait_for_text("Írja be"));
  session.send("levél.txt\r");
  ASSERT_TRUE(session.wait_for_text("Tegye be a lapot,és nyomjon ENTER-t"));
  session.send("\r");
  ASSERT_TRUE(session.wait_for_text("1:    A következő file nyomtatása."));
  EXPECT_EQ(session.row_text(11).find("2:    kilépés"), 9u);  // from column 10
  session.send("2");
  EXPECT_EQ(session.wait_exit(), 0);

  EXPECT_EQ(con::testing::read_file(dir + "/printout"), " \xc2\xcf x\r\n");
}

}  // namespace
