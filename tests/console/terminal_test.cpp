// The terminal back end end to end: a small screen program on a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/fresh_directory.h"
#include "support/pty_session.h"
#include "support/virtual_run.h"

namespace con {
namespace {

using testing::PtySession;

const std::string kDemo = TEXTSUITE_TEST_BIN_DIR "/console_demo";

TEST(Terminal, ShowsTheScreenInItsColoursAndGlyphs) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO ÁÉŐŰ"));
  ASSERT_TRUE(demo.wait_for_text("☺♥░║╔█■"));
  auto title = demo.cell(1, 1);
  EXPECT_EQ(title.fg_index, 11) << "yellow is the terminal's bright yellow";
  EXPECT_EQ(title.bg_index, 4) << "PC blue is the terminal's blue";
  EXPECT_EQ(demo.cell(80, 25).bg_index, 4) << "the clear filled the screen in blue";
  EXPECT_EQ(demo.cell(1, 2).bg_index, 0);
  demo.send("q");
  EXPECT_EQ(demo.wait_exit(), 0);
  EXPECT_TRUE(demo.modes_restored()) << "terminal modes restored";
  EXPECT_EQ(demo.cell(1, 1).text, "D") << "the last screen stays";
}

TEST(Terminal, KeysArriveAsPcCodes) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  struct Case {
    const char* bytes;
    const char* shown;
  } cases[] = {{"\x1b[A", "KEY 72"}, {"\x1bOD", "KEY 75"}, {"\r", "KEY 13"},      {"\x7f", "KEY 8"},
               {"ő", "KEY 139"},     {"\x1b", "KEY 27"},   {"\x1b[15~", "KEY 63"}};
  for (const Case& c : cases) {
    demo.send(c.bytes);
    EXPECT_TRUE(demo.wait_until([&] { return demo.row_text(5).rfind(c.shown, 0) == 0; }, 3000))
        << c.bytes << " showed " << demo.row_text(5);
  }
  demo.send("q");
  EXPECT_EQ(demo.wait_exit(), 0);
}

TEST(Terminal, KeyPressedSeesKeysWithoutAWait) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.send("k");
  demo.send("x");
  EXPECT_TRUE(demo.wait_for_text("POLLED 120", 3000)) << demo.screen_text();
  demo.send("q");
  EXPECT_EQ(demo.wait_exit(), 0);
}

TEST(Terminal, CtrlCWritesCaretCAndEndsWith255) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.send("\x03");
  EXPECT_EQ(demo.wait_exit(), 255);
  EXPECT_NE(demo.screen_text().find("^C"), std::string::npos);
  EXPECT_TRUE(demo.modes_restored());
}

TEST(Terminal, RunTimeErrorIsShownOnTheScreen) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.send("e");
  EXPECT_EQ(demo.wait_exit(), 2);
  EXPECT_NE(demo.screen_text().find("Runtime error 002 at 0000:0010."), std::string::npos)
      << demo.screen_text();
}

TEST(Terminal, LineInputEchoes) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.send("lárvíz\x7f\r");
  ASSERT_TRUE(demo.wait_until([&] { return demo.row_text(11).rfind("árví ", 0) == 0; }))
      << demo.row_text(11);
  EXPECT_EQ(demo.row_text(10).rfind("árví ", 0), 0u);
  demo.send("q");
  EXPECT_EQ(demo.wait_exit(), 0);
}

TEST(Terminal, TerminationSignalRestoresTheTerminal) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.signal(SIGTERM);
  EXPECT_EQ(demo.wait_exit(), 128 + SIGTERM);
  EXPECT_TRUE(demo.modes_restored());
}

TEST(Terminal, PrinterBytesReachTheirTargetBeforeTheNextKeyWait) {
  testing::FreshDirectory fresh;
  const std::string& dir = fresh.path();
  PtySession demo(kDemo, {"LPT1=" + dir + "/out"});
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.send("p");
  EXPECT_TRUE(demo.wait_until([&] { return testing::read_file(dir + "/out") == "PRINTED\r\n"; }));
  demo.send("q");
  EXPECT_EQ(demo.wait_exit(), 0);
}

TEST(Terminal, TooSmallShowsANoticeAndAResizeRedrawsAll) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.resize(60, 20);
  EXPECT_TRUE(demo.wait_for_text("Terminal too small: 80 x 25 needed, 60 x 20 now."));
  demo.send("z");  // the program runs on meanwhile
  demo.resize(80, 25);
  EXPECT_TRUE(demo.wait_until([&] { return demo.row_text(5).rfind("KEY 122", 0) == 0; }))
      << demo.screen_text();
  EXPECT_EQ(demo.row_text(1).rfind("DEMO ÁÉŐŰ", 0), 0u);
  demo.send("q");
  EXPECT_EQ(demo.wait_exit(), 0);
}

// Under a shell with job control, Ctrl-Z stops the program and hands the terminal back to the
// shell; "fg" brings it back in raw mode, its screen drawn again and its keys coming in.
TEST(Terminal, CtrlZSuspendsAndTheProgramComesBack) {
  testing::FreshDirectory fresh;
  const std::string start_shell = fresh.path() + "/shell";
  testing::write_file(start_shell, "#!/bin/sh\nPS1='$ ' exec /bin/bash --norc --noprofile -i\n");
  chmod(start_shell.c_str(), 0755);
  PtySession shell(start_shell);
  ASSERT_TRUE(shell.wait_for_text("$")) << shell.screen_text();
  const termios cooked = shell.modes();
  shell.send(kDemo + "\r");
  ASSERT_TRUE(shell.wait_for_text("DEMO"));
  shell.send("\x1a");
  ASSERT_TRUE(shell.wait_for_text("Stopped")) << shell.screen_text();
  shell.send("clear\r");
  ASSERT_TRUE(shell.wait_until([&] { return shell.row_text(1).rfind("DEMO", 0) != 0; }));
  shell.send("fg\r");
  EXPECT_TRUE(shell.wait_until([&] {
    return shell.row_text(1).rfind("DEMO ÁÉŐŰ", 0) == 0 && !(shell.modes().c_lflag & ICANON);
  })) << "drawn again, in raw mode: "
      << shell.screen_text();
  shell.send("x");
  EXPECT_TRUE(shell.wait_until([&] { return shell.row_text(5).rfind("KEY 120", 0) == 0; }))
      << shell.screen_text();
  shell.send("q");
  ASSERT_TRUE(shell.wait_until([&] { return testing::same_modes(shell.modes(), cooked); }));
  shell.send("exit\r");
  EXPECT_EQ(shell.wait_exit(), 0);
}

// Runs a shell command; its exit code and what it wrote.
struct CommandResult {
  int exit_code;
  std::string output;
};
CommandResult run_command(const std::string& command) {
  CommandResult result{-1, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[256];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  int status = ::pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST(Terminal, RefusesToRunWithoutATerminal) {
  CommandResult r = run_command(kDemo + " </dev/null 2>&1 >/dev/null");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.output, "console_demo: needs a terminal as its standard input and output\n");
}

}  // namespace
}  // namespace con
