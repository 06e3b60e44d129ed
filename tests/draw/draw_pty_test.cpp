// The built program on a pseudo-terminal: title, painting, saving under a typed name, and ESC.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "draw_fixture.h"
#include "support/dialogue.h"
#include "support/fresh_directory.h"
#include "support/job_shell.h"
#include "support/pty_session.h"
#include "support/virtual_run.h"

namespace draw::testing {
namespace {

using con::testing::converse;
using con::testing::PtySession;

constexpr std::string_view kWritePrompt = "Adja meg az írandó file nevét kiterjesztéssel együtt:";

TEST(DrawTerminal, PaintsSavesAndEndsWithEscape) {
  con::testing::FreshDirectory fresh;
  const std::string& dir = fresh.path();
  {
    PtySession draw(TEXTSUITE_BIN_DIR "/draw", {}, dir);
    ASSERT_TRUE(draw.wait_for_text("RAJZOLÓ PROGRAM"));
    draw.send("x");               // past the title
    draw.send("a\x1b[Cs\x1b[B");  // (10, 10) white, (11, 10) and (11, 11) blue
    ASSERT_TRUE(draw.wait_until([&] { return draw.cell(11, 11).text == "■"; }));
    EXPECT_EQ(draw.cell(10, 10).text, "█");
    EXPECT_EQ(draw.cell(10, 10).fg, con::kWhite);
    EXPECT_EQ(draw.cell(11, 11).fg, con::kBlue);

    draw.send("\r1");
    ASSERT_TRUE(converse(draw, {{kWritePrompt, "kép.pic\r"}}));
    ASSERT_TRUE(draw.wait_until([&] { return draw.cell(11, 10).text == "█"; }));
    EXPECT_EQ(draw.row_text(10).find("Adja"), std::string::npos) << "the canvas is drawn again";

    draw.send("\x1b");
    EXPECT_EQ(draw.wait_exit(), 0);
    EXPECT_EQ(draw.cell(11, 11).text, "■") << "the picture stays on the screen";
  }
  EXPECT_EQ(
      differences(read_file(dir + "/kép.pic"), picture({{10, 10, 15}, {11, 10, 1}, {11, 11, 1}})),
      "");
}

off_t size_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A multiplexer sends ESC and the key typed soon after it in one piece: ESC clears the name
// typed so far and the key is the first of the new one.
TEST(DrawTerminal, EscapeAndAKeyInOneWriteAreBothTakenAtTheNamePrompt) {
  con::testing::FreshDirectory fresh;
  PtySession draw(TEXTSUITE_BIN_DIR "/draw", {}, fresh.path());
  ASSERT_TRUE(
      converse(draw, {{"RAJZOLÓ PROGRAM", "x\r"}, {"6: FILM", "1"}, {kWritePrompt, "abc"}}));
  ASSERT_TRUE(draw.wait_for_text("abc"));
  draw.send("\x1bxyz\r");
  EXPECT_TRUE(draw.wait_until([&] { return size_of(fresh.path() + "/xyz") == kCanvasCells; }))
      << draw.screen_text();
  draw.send("\x1b");
  EXPECT_EQ(draw.wait_exit(), 0);
  EXPECT_FALSE(std::filesystem::exists(fresh.path() + "/abcyz"));
}

// Ctrl-Z stops the program while the open of a named pipe nobody reads waits, "fg" brings it
// back to the same open, and the picture goes through once a reader comes.
TEST(DrawTerminal, CtrlZStopsAnOpenOfANamedPipeNobodyReads) {
  con::testing::FreshDirectory fresh;
  const std::string pipe = fresh.path() + "/pipe";
  ::mkfifo(pipe.c_str(), 0600);
  PtySession shell(con::testing::job_control_shell(fresh.path()), {}, fresh.path());
  ASSERT_TRUE(shell.wait_for_text("$"));
  shell.send(TEXTSUITE_BIN_DIR "/draw\r");
  ASSERT_TRUE(
      converse(shell, {{"RAJZOLÓ PROGRAM", "x\r"}, {"6: FILM", "1"}, {kWritePrompt, "pipe\r"}}));
  ASSERT_TRUE(shell.wait_for_text("pipe"));
  shell.send("\x1a");
  ASSERT_TRUE(con::testing::wait_for_stopped_job(shell)) << shell.screen_text();
  shell.send("fg\r");
  ASSERT_TRUE(con::testing::wait_for_job_back(shell)) << shell.screen_text();
  const int reader = ::open(pipe.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  std::string picture;
  char bytes[4096];
  for (ssize_t n; (n = ::read(reader, bytes, sizeof bytes)) > 0;) picture.append(bytes, n);
  ::close(reader);
  EXPECT_EQ(picture.size(), static_cast<size_t>(kCanvasCells));
  shell.send("\x1b");
  EXPECT_TRUE(con::testing::wait_for_prompt(shell)) << shell.screen_text();
  shell.send("exit 0\r");
  EXPECT_EQ(shell.wait_exit(), 0);
}

// Keys sent while the program is stopped all wait for it at once when it goes on.
void send_while_stopped(PtySession& session, std::string_view bytes) {
  session.signal(SIGSTOP);
  session.send(bytes);
  session.signal(SIGCONT);
}

// Held keys fill the keyboard buffer and the rest are dropped, as on the PC; a paste is taken
// whole (as far as the line editor takes a line) with its letters in the code page.
TEST(DrawTerminal, HeldKeysStopAtFifteenWhileAPasteIsTakenWhole) {
  con::testing::FreshDirectory fresh;
  PtySession draw(TEXTSUITE_BIN_DIR "/draw", {}, fresh.path());
  ASSERT_TRUE(draw.wait_for_text("RAJZOLÓ PROGRAM"));
  draw.send("x");
  ASSERT_TRUE(
      draw.wait_until([&] { return draw.screen_text().find("RAJZOLÓ") == std::string::npos; }));
  std::string held;
  for (int i = 0; i < 40; ++i) held += "\x1b[C";
  send_while_stopped(draw, held);
  EXPECT_TRUE(draw.wait_until([&] { return draw.cell(25, 10).text == "■"; })) << draw.row_text(10);
  EXPECT_FALSE(draw.wait_until([&] { return draw.cell(26, 10).text == "■"; }, 500))
      << "15 moves, no more";

  draw.send("\r1");
  ASSERT_TRUE(draw.wait_for_text(kWritePrompt));
  std::string name;
  for (int i = 0; i < 20; ++i) name += "árvíztűrő-";  // 200 letters
  send_while_stopped(draw, "\x1b[200~" + name + "\x1b[201~");
  ASSERT_TRUE(draw.wait_for_text("tűrő-árv"));
  draw.send("\r");
  // The line editor keeps 126 letters, of which at least the first 79 name the file.
  std::string first_79;
  for (int i = 0; i < 7; ++i) first_79 += "árvíztűrő-";
  first_79 += "árvíztűrő";
  auto saved = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(fresh.path())) {
      if (entry.path().filename().string().starts_with(first_79) &&
          size_of(entry.path()) == kCanvasCells)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(draw.wait_until(saved)) << "the picture saved under the pasted name";
  draw.send("\x1b");
  EXPECT_EQ(draw.wait_exit(), 0);
}

// Each frame saved with item 1 is in the file while the next is edited, so a machine that
// dies then loses no saved frame.
TEST(DrawTerminal, SavedFramesAreOnDiskWhileTheNextIsEdited) {
  con::testing::FreshDirectory fresh;
  const std::string film = fresh.path() + "/film.flm";
  PtySession draw(TEXTSUITE_BIN_DIR "/draw", {}, fresh.path());
  ASSERT_TRUE(converse(draw, {{"RAJZOLÓ PROGRAM", "x\r"},
                              {"6: FILM", "6"},
                              {"2: ÚJ FILM KÉSZÍTÉSE", "2"},
                              {kWritePrompt, "film.flm\r"}}));
  for (int frame = 1; frame <= 2; ++frame) {
    draw.send("a\r");
    ASSERT_TRUE(draw.wait_for_text("1: FILMKOCKA MENTÉSE, KÖVETKEZŐ KOCKA"));
    draw.send("1");
    ASSERT_TRUE(
        draw.wait_until([&] { return draw.row_text(10).find("1: FILM") == std::string::npos; }));
    ASSERT_TRUE(draw.wait_for_text("█"));
    EXPECT_EQ(size_of(film), frame * kCanvasCells) << "frame " << frame;
  }
  draw.signal(SIGKILL);
  draw.wait_exit();
  EXPECT_EQ(size_of(film), 2 * kCanvasCells);
}

}  // namespace
}  // namespace draw::testing
