// A game recorded with SCREEN_CAST and played back by the asciicast player into a terminal
// emulator of its own: however the game ends, the playback ends on the game's last screen.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/fresh_directory.h"
#include "support/pty_session.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace {

using con::testing::FreshDirectory;
using con::testing::PtySession;

constexpr const char* kPlayer = "/usr/bin/asciinema";
constexpr const char* kPython = "/usr/bin/python3";

// Every cell as both terminals show it: its glyph, its colours, its blink.
void expect_same_screen(const PtySession& played, const PtySession& original) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(played.row_text(row), original.row_text(row)) << "row " << row;
    for (int column = 1; column <= 80; ++column) {
      const con::testing::TerminalCell a = played.cell(column, row), b = original.cell(column, row);
      if (a.fg_rgb != b.fg_rgb || a.bg_rgb != b.bg_rgb || a.blink != b.blink) {
        ADD_FAILURE() << "colours differ at " << column << ", " << row;
        return;
      }
    }
  }
}

// The header and the events as the format has them, read by Python's own JSON reader.
void expect_well_formed(const std::string& cast) {
  const std::string check = std::string(kPython) + R"( -c '
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
assert lines[-1] == "", "the last line is whole"
header = json.loads(lines[0])
assert header["version"] == 2 and header["width"] == 80 and header["height"] == 25, header
assert header["env"]["TERM"] == "xterm-256color" and header["timestamp"] > 0, header
times = [json.loads(line)[0] for line in lines[1:-1]]
assert all(json.loads(line)[1] == "o" for line in lines[1:-1])
assert times == sorted(times) and len(times) > 2, times
' )" + con::testing::shell_quoted(cast);
  EXPECT_EQ(std::system(check.c_str()), 0) << "the Python check failed; its message is above";
}

struct WayOut {
  const char* name;
  std::function<void(PtySession&)> end;
  int exit_code;
};

TEST(ScreenCast, AGamePlaysBackToItsLastScreenHoweverItEnds) {
  if (!std::filesystem::exists(kPlayer)) GTEST_SKIP() << "asciinema is not installed (tools/setup)";
  const WayOut ways[] = {
      {"SIGTERM", [](PtySession& s) { s.signal(SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", [](PtySession& s) { s.signal(SIGHUP); }, 128 + SIGHUP},
      {"Ctrl-C", [](PtySession& s) { s.send("\x03"); }, 255},
      {"a crash", [](PtySession& s) { s.signal(SIGSEGV); }, 128 + SIGSEGV},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    FreshDirectory dir;
    const std::string cast = dir.path() + "/game.cast";
    PtySession game(TEXTSUITE_BIN_DIR "/shooter", {"SCREEN_CAST=" + cast});
    ASSERT_TRUE(game.wait_for_text("ÚJ JÁTÉK"));
    game.send("\r");
    ASSERT_TRUE(game.wait_until([&] { return game.cell(4, 22).text == "▓"; }, 6000));
    game.send("\x1b[C\x1b[C\x1b[A");  // right twice, and a shot
    ASSERT_TRUE(game.wait_for_text("LÖVEDÉK"));
    way.end(game);
    EXPECT_EQ(game.wait_exit(), way.exit_code);

    expect_well_formed(cast);
    PtySession played(kPlayer, {}, "", {"cat", cast});
    EXPECT_EQ(played.wait_exit(10000), 0);
    expect_same_screen(played, game);
  }
}

// A recording the disk cannot take is told in one line once the game has ended; the game runs
// on and leaves its screen.
TEST(ScreenCast, AFullDiskIsToldAfterTheEnd) {
  PtySession game(TEXTSUITE_BIN_DIR "/shooter", {"SCREEN_CAST=/dev/full"});
  ASSERT_TRUE(game.wait_for_text("ÚJ JÁTÉK"));
  game.send("\t\r");  // "KILÉPÉS"
  EXPECT_EQ(game.wait_exit(), 0);
  EXPECT_NE(game.screen_text().find("shooter: the screen recording /dev/full stops at 0.0 s: No "
                                    "space left on device"),
            std::string::npos)
      << game.screen_text();

  PtySession nowhere(TEXTSUITE_BIN_DIR "/shooter", {"SCREEN_CAST=/no/such/folder/game.cast"});
  ASSERT_TRUE(nowhere.wait_for_text("ÚJ JÁTÉK"));
  nowhere.send("\t\r");
  EXPECT_EQ(nowhere.wait_exit(), 0);
  EXPECT_NE(nowhere.screen_text().find("shooter: the screen recording /no/such/folder/game.cast "
                                       "cannot be made:"),
            std::string::npos)
      << nowhere.screen_text();
}

}  // namespace
