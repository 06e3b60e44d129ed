// The built program on a pseudo-terminal: one file printed from the title to the exit.
#include <gtest/gtest.h>

#include <string>

#include "support/dialogue.h"
#include "support/fresh_directory.h"
#include "support/pty_session.h"
#include "support/virtual_run.h"

namespace {

using con::testing::converse;
using con::testing::PtySession;

TEST(PrintfileTerminal, PrintsOneFileFromTitleToExit) {
  con::testing::FreshDirectory fresh;
  const std::string& dir = fresh.path();
  con::testing::write_file(dir + "/levél.txt", "\x8b\x81 x\r\n");  // ő ü

  PtySession session(TEXTSUITE_BIN_DIR "/printfile", {"LPT1=" + dir + "/printout"}, dir);
  ASSERT_TRUE(converse(session, {{"Nyomtató program", " "},
                                 {"Írja be a file teljes elérési útvonalát", "nincs.txt\r"},
                                 {"A file nem létezik", " "},
                                 {"Írja be", "levél.txt\r"},
                                 {"Tegye be a lapot,és nyomjon ENTER-t", "\r"}}));
  ASSERT_TRUE(session.wait_for_text("1:    A következő file nyomtatása."));
  EXPECT_EQ(session.row_text(11).find("2:    kilépés"), 9u);  // from column 10
  session.send("2");
  EXPECT_EQ(session.wait_exit(), 0);

  EXPECT_EQ(con::testing::read_file(dir + "/printout"), " \xc2\xcf x\r\n");
}

}  // namespace
