// The built viewer on a terminal: a hexadecimal dump from the title to the end.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/dialogue.h"
#include "support/job_shell.h"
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

// Up to the prompt for the file's name after the main menu's `item` (1 dumps, 2 prints).
void to_name_prompt(PtySession& session, const char* item) {
  ASSERT_TRUE(converse(session, {{"FILE OLVASÓ PROGRAM", " "}, {"2: NYOMTATÁS", item}}));
  if (item[0] == '1') {
    ASSERT_TRUE(converse(session, {{"3: KARAKTERES", "2"}}));
  }
  ASSERT_TRUE(session.wait_for_text("Adja meg a file nevét,és a teljes elérési útvonalát"));
}

// A listing that would never end stops on Ctrl-C, which shows where the next write goes.
TEST_F(ViewerTest, CtrlCStopsTheListingOfAnEndlessFile) {
  const std::string listing = dir_ + "/listing.txt";
  PtySession session(TEXTSUITE_BIN_DIR "/viewer", {"LPT1=" + listing}, dir_);
  to_name_prompt(session, "2");
  session.send("/dev/zero\r");
  // The Ctrl-C must come while the listing runs, not while the name is still being typed.
  ASSERT_TRUE(session.wait_until([&] {
    std::error_code no_file;
    return session.screen_text().find("Adja") == std::string::npos &&
           std::filesystem::file_size(listing, no_file) > 0 && !no_file;
  })) << "the listing's blank screen is shown and its lines reach the printer";
  session.send("\x03");
  EXPECT_EQ(session.wait_exit(), 255);
  EXPECT_NE(session.screen_text().find("^C"), std::string::npos);
  EXPECT_TRUE(session.modes_restored());
}

off_t size_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Ctrl-Z stops the program in the middle of long work too: the printer file stops growing
// until "fg", and the work goes on after it.
TEST_F(ViewerTest, CtrlZStopsAListingToADiskPrinterFile) {
  PtySession shell(con::testing::job_control_shell(dir_), {}, dir_);
  ASSERT_TRUE(shell.wait_for_text("$"));
  shell.send("LPT1=printed " TEXTSUITE_BIN_DIR "/viewer\r");
  to_name_prompt(shell, "2");
  shell.send("/dev/zero\r");
  const std::string printed = dir_ + "/printed";
  ASSERT_TRUE(shell.wait_until([&] { return size_of(printed) > 0; }));
  shell.send("\x1a");
  ASSERT_TRUE(con::testing::wait_for_stopped_job(shell)) << shell.screen_text();
  const off_t stopped_at = size_of(printed);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(size_of(printed), stopped_at) << "the file grew while the program was stopped";
  shell.send("fg\r");
  EXPECT_TRUE(shell.wait_until([&] { return size_of(printed) > stopped_at; }));
  shell.send("\x03");
  ASSERT_TRUE(shell.wait_for_text("^C"));
  shell.send("exit 0\r");
  EXPECT_EQ(shell.wait_exit(), 0);
}

// A named pipe opens when its other end does: a resize while the open waits is no error.
TEST_F(ViewerTest, ANamedPipeOpensThroughAResize) {
  mkfifo((dir_ + "/pipe").c_str(), 0600);
  PtySession session(TEXTSUITE_BIN_DIR "/viewer", {}, dir_);
  to_name_prompt(session, "1");
  session.send("pipe\r");
  ASSERT_TRUE(session.wait_for_text("pipe"));
  session.resize(100, 30);
  session.resize(80, 25);
  int writer = open((dir_ + "/pipe").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "\x18", 1), 1);
  close(writer);
  EXPECT_TRUE(session.wait_for_text(" 18,")) << session.screen_text();
  session.send("\x1b");
  EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
}  // namespace viewer::testing
