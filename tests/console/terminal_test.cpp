// The terminal back end end to end: a small screen program on a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "console/base/io_error.h"
#include "console/console.h"
#include "support/fresh_directory.h"
#include "support/job_shell.h"
#include "support/pty_session.h"
#include "support/shell_command.h"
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
  EXPECT_EQ(title.fg, kYellow);
  EXPECT_EQ(title.bg, kBlue);
  EXPECT_EQ(demo.cell(80, 25).bg, kBlue) << "the clear filled the screen in blue";
  EXPECT_EQ(demo.cell(1, 2).bg, kBlack);
  demo.send("q");
  EXPECT_EQ(demo.wait_exit(), 0);
  EXPECT_TRUE(demo.modes_restored()) << "terminal modes restored";
  EXPECT_EQ(demo.cell(1, 1).text, "☺") << "the last screen stays, one line up for the prompt";
}

TEST(Terminal, KeysArriveAsPcCodes) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  struct Case {
    const char* bytes;
    const char* shown;
  } cases[] = {{"\x1b[A", "KEY 72"},   {"\x1bOD", "KEY 75"},    {"\r", "KEY 13"},
               {"\x7f", "KEY 8"},      {"ő", "KEY 139"},        {"\x1b", "KEY 27"},
               {"\x1b[15~", "KEY 63"}, {"\x1b[1;5C", "KEY 116"}};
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

// The settings that preload the fault shim into a program, with its call and count.
std::vector<std::string> shim_settings(const std::string& call, int at) {
  std::vector<std::string> settings = {"LD_PRELOAD=" TEXTSUITE_TEST_BIN_DIR "/libfault_shim.so",
                                       "FAULT_CALL=" + call, "FAULT_AT=" + std::to_string(at)};
#ifdef __SANITIZE_ADDRESS__
  settings.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
#endif
  return settings;
}

// A Ctrl-C that lands after the wait saw a key and before the key is read: the terminal has
// discarded the key, and no other comes.
TEST(Terminal, ACtrlCJustBeforeTheReadEndsTheRun) {
  PtySession demo(kDemo, shim_settings("break_before_read", 1));
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.send("x");
  EXPECT_EQ(demo.wait_exit(), 255) << demo.screen_text();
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

// A printer file that reaches the size limit is a write that fails, not the program's death.
TEST(Terminal, APrinterFileAtTheSizeLimitIsOutOfPaperAsAFullOne) {
  con::testing::FreshDirectory dir;
  rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 4;  // the program inherits it; the test itself writes no file meanwhile
  setrlimit(RLIMIT_FSIZE, &small);
  PtySession demo(kDemo, {"LPT1=" + dir.path() + "/printout"});
  setrlimit(RLIMIT_FSIZE, &before);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.send("p");
  EXPECT_EQ(demo.wait_exit(), con::kPrinterOutOfPaper);
  EXPECT_TRUE(demo.modes_restored());
}

// A terminal that stops taking bytes (a frozen connection) holds the program up while it draws,
// but a termination signal still ends it.
TEST(Terminal, ATerminalThatTakesNothingMoreStillLetsASignalEndTheRun) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  // Every resize redraws the whole screen; nothing is read from here on.
  for (int i = 0; i < 200; ++i) {
    demo.resize(80 + i % 2, 25);
    usleep(2000);
  }
  usleep(200000);
  demo.signal(SIGTERM);
  siginfo_t ended{};
  for (int i = 0; i < 1000 && ended.si_pid == 0; ++i) {
    // Seen ended without reading its output or taking its exit status yet.
    waitid(P_PID, static_cast<id_t>(demo.pid()), &ended, WEXITED | WNOHANG | WNOWAIT);
    usleep(10000);
  }
  ASSERT_EQ(ended.si_pid, demo.pid()) << "still held up by the terminal";
  EXPECT_EQ(demo.wait_exit(), 128 + SIGTERM);
}

TEST(Terminal, TooSmallShowsANoticeAndAResizeRedrawsAll) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.resize(60, 20);
  EXPECT_TRUE(demo.wait_for_text("A terminál túl kicsi: 80 × 25 kell, most 60 × 20."));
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
  PtySession shell(testing::job_control_shell(fresh.path()));
  ASSERT_TRUE(shell.wait_for_text("$")) << shell.screen_text();
  const termios cooked = shell.modes();
  shell.send(kDemo + "\r");
  ASSERT_TRUE(shell.wait_for_text("DEMO"));
  shell.send("\x1a");
  ASSERT_TRUE(testing::wait_for_stopped_job(shell)) << shell.screen_text();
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

// The demo drawn again in raw mode, the shell's own lines gone from the picture.
bool back_in_raw_mode(PtySession& shell) {
  return shell.wait_until(
      [&] { return shell.row_text(1).rfind("DEMO ÁÉŐŰ", 0) == 0 && testing::job_is_back(shell); });
}

// Under a parent that is not the shell, the parent stops first and the shell takes the terminal
// back while the program is still putting it as it was: that must not stop the program, which
// then stops once, and comes back on "fg" every time.
TEST(Terminal, CtrlZAndFgUnderAnotherCommandNeverFreeze) {
  testing::FreshDirectory fresh;
  PtySession shell(testing::job_control_shell(fresh.path()));
  ASSERT_TRUE(shell.wait_for_text("$")) << shell.screen_text();
  shell.send("bash -c '" + kDemo + "; echo done'\r");
  ASSERT_TRUE(shell.wait_for_text("DEMO"));
  for (int round = 1; round <= 20; ++round) {
    shell.send("\x1a");
    ASSERT_TRUE(testing::wait_for_stopped_job(shell)) << "round " << round << ":\n"
                                                      << shell.screen_text();
    shell.send("fg\r");
    ASSERT_TRUE(back_in_raw_mode(shell)) << "round " << round << ":\n" << shell.screen_text();
  }
  shell.send("x");
  EXPECT_TRUE(shell.wait_until([&] { return shell.row_text(5).rfind("KEY 120", 0) == 0; }));
  shell.send("q");
  EXPECT_TRUE(shell.wait_for_text("done"));
  shell.send("exit\r");
  EXPECT_EQ(shell.wait_exit(), 0);
}

// Stopped by SIGSTOP, the shell takes the terminal back and writes its line; on "fg" the
// program takes raw mode back and paints its whole screen again.
TEST(Terminal, StoppedFromOutsideAndContinuedTakesItsTerminalBack) {
  testing::FreshDirectory fresh;
  PtySession shell(testing::job_control_shell(fresh.path()));
  ASSERT_TRUE(shell.wait_for_text("$")) << shell.screen_text();
  shell.send(kDemo + "\r");
  ASSERT_TRUE(shell.wait_for_text("DEMO"));
  const pid_t demo = testing::child_running(shell, "console_demo");
  ASSERT_GT(demo, 0);
  ::kill(demo, SIGSTOP);
  ASSERT_TRUE(testing::wait_for_stopped_job(shell)) << shell.screen_text();
  shell.send("fg\r");
  EXPECT_TRUE(back_in_raw_mode(shell)) << shell.screen_text();
  shell.send("x");
  EXPECT_TRUE(shell.wait_until([&] { return shell.row_text(5).rfind("KEY 120", 0) == 0; }))
      << "a key acts without Enter: " << shell.screen_text();
  shell.send("q");
  ASSERT_TRUE(testing::wait_for_prompt(shell)) << shell.screen_text();
  shell.send("exit\r");
  EXPECT_EQ(shell.wait_exit(), 0);
}

TEST(Terminal, RefusesToRunWithoutATerminal) {
  testing::CommandResult r = testing::run_command(kDemo + " </dev/null");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "console_demo: needs a terminal as its standard input and output\n");
  EXPECT_EQ(r.out, "");
}

// The colours a terminal is sent, read from the demo's title (yellow on blue).
std::string tier_of(const testing::TerminalCell& title) {
  if (title.fg_index == 11) return "16 colours";
  if (title.fg_index == 227) return "256 colours";
  if (title.fg_index == -1 && title.fg_rgb == 0xFFFF55) return "24-bit";
  return "unknown";
}

TEST(Terminal, TheColourTierFollowsColortermTermAndTmux) {
  struct Case {
    const char* colorterm;
    const char* term;
    const char* tmux;
    const char* tier;
  } cases[] = {
      {"truecolor", "xterm-256color", nullptr, "24-bit"},
      {"24bit", "xterm", nullptr, "24-bit"},
      {nullptr, "xterm-256color", nullptr, "256 colours"},
      {nullptr, "xterm", nullptr, "16 colours"},
      {nullptr, "linux", nullptr, "16 colours"},
      {"truecolor", "screen", nullptr, "16 colours"},  // GNU screen shows 24-bit as grey
      {"truecolor", "screen-256color", nullptr, "256 colours"},
      {"truecolor", "screen.xterm-256color", nullptr, "256 colours"},
      {"truecolor", "screen-256color", "/tmp/tmux-0/default,1,0", "24-bit"},  // tmux
      {"truecolor", "tmux-256color", "/tmp/tmux-0/default,1,0", "24-bit"},
      // Over ssh or su COLORTERM is not passed on: the terminal's entry tells.
      {nullptr, "alacritty", nullptr, "256 colours"},
      {nullptr, "xterm-kitty", nullptr, "24-bit"},   // its entry has Tc
      {nullptr, "xterm-direct", nullptr, "24-bit"},  // and this one RGB
  };
  for (const Case& c : cases) {
    std::vector<std::string> environment{std::string("TERM=") + c.term};
    if (c.colorterm) environment.push_back(std::string("COLORTERM=") + c.colorterm);
    if (c.tmux) environment.push_back(std::string("TMUX=") + c.tmux);
    PtySession demo(kDemo, environment);
    ASSERT_TRUE(demo.wait_for_text("DEMO")) << c.term;
    EXPECT_EQ(tier_of(demo.cell(1, 1)), c.tier)
        << (c.colorterm ? c.colorterm : "-") << " " << c.term << " " << (c.tmux ? "tmux" : "");
    demo.send("q");
    EXPECT_EQ(demo.wait_exit(), 0);
  }
}

// Glyphs the program wrote while the terminal's cursor was shown.
int glyphs_written_with_the_cursor_shown(const std::string& raw) {
  bool shown = true;
  int glyphs = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\x1b') {
      size_t end = i + 1;
      if (end < raw.size() && raw[end] == '[') {
        while (++end < raw.size() && !(raw[end] >= 0x40 && raw[end] <= 0x7E)) {
        }
      }
      const std::string_view sequence(raw.data() + i, std::min(end + 1, raw.size()) - i);
      if (sequence == "\x1b[?25l") shown = false;
      if (sequence == "\x1b[?25h") shown = true;
      i = end;
    } else if (static_cast<unsigned char>(raw[i]) >= 0x20 && shown) {
      ++glyphs;
    }
  }
  return glyphs;
}

constexpr std::string_view kUnderlineCursor = "\x1b[3 q";
// The terminal's own shape, as the xterm-256color entry puts it back (Se): a steady block.
constexpr std::string_view kOwnCursor = "\x1b[2 q";
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";

TEST(Terminal, TheCursorIsABlinkingUnderlineHiddenWhileAFrameIsDrawn) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  const std::string& raw = demo.raw_output();
  EXPECT_LT(raw.find(kUnderlineCursor), raw.find("DEMO")) << "set before the first frame";
  EXPECT_LT(raw.find(kPasteOn), raw.find("DEMO"));
  demo.send("xb");  // a key shown, then blinking text redrawn on its timer
  ASSERT_TRUE(demo.wait_until([&] { return demo.cell(1, 7).fg == kBlack; }));
  ASSERT_TRUE(demo.wait_until([&] { return demo.cell(1, 7).fg == kYellow; }));
  demo.send("q");
  EXPECT_EQ(demo.wait_exit(), 0);
  EXPECT_EQ(glyphs_written_with_the_cursor_shown(demo.raw_output()), 0);
  EXPECT_TRUE(
      demo.raw_output().ends_with("\x1b[?25h" + std::string(kOwnCursor) + "\x1b[25;1H\r\n"));
}

// However the program ends, the terminal gets its own cursor shape back and bracketed paste
// goes off: the crash path (SIGQUIT) too.
TEST(Terminal, EveryWayOutGivesTheCursorShapeAndPasteModeBack) {
  struct WayOut {
    const char* name;
    const char* keys;  // or a signal sent
    int sig;
    int exit_code;
  } ways[] = {
      {"halt", "q", 0, 0},
      {"Ctrl-C", "\x03", 0, 255},
      {"run-time error", "e", 0, 2},
      {"SIGTERM", nullptr, SIGTERM, 128 + SIGTERM},
      {"SIGHUP", nullptr, SIGHUP, 128 + SIGHUP},
      {"SIGQUIT", nullptr, SIGQUIT, 128 + SIGQUIT},
      {"SIGUSR1", nullptr, SIGUSR1, 128 + SIGUSR1},
      {"SIGPWR", nullptr, SIGPWR, 128 + SIGPWR},
      {"SIGIO", nullptr, SIGIO, 128 + SIGIO},
      {"SIGSTKFLT", nullptr, SIGSTKFLT, 128 + SIGSTKFLT},
  };
  for (const WayOut& way : ways) {
    PtySession demo(kDemo);
    ASSERT_TRUE(demo.wait_for_text("DEMO")) << way.name;
    if (way.keys) demo.send(way.keys);
    if (way.sig) demo.signal(way.sig);
    EXPECT_EQ(demo.wait_exit(), way.exit_code) << way.name;
    const std::string& raw = demo.raw_output();
    ASSERT_NE(raw.rfind(kOwnCursor), std::string::npos) << way.name;
    EXPECT_GT(raw.rfind(kOwnCursor), raw.rfind(kUnderlineCursor)) << way.name;
    EXPECT_GT(raw.rfind(kPasteOff), raw.rfind(kPasteOn)) << way.name;
    EXPECT_TRUE(demo.modes_restored()) << way.name;
  }
}

// A terminal whose entry has no reset for the cursor shape is asked for its shape at the start
// (DECRQSS), before the program sets its own, and gets what it answered back at the end, a crash
// included; one that does not answer gets its default shape.
TEST(Terminal, WithoutTerminfosResetTheCursorShapeIsAskedForAndPutBack) {
  constexpr std::string_view kAsked = "\x1bP$q q\x1b\\";
  struct Case {
    const char* name;
    const char* answer;  // the terminal's, or null for none
    int sig;             // ends the run, or 0 for the q key
    std::string_view put_back;
  } cases[] = {
      {"answered", "\x1bP1$r4 q\x1b\\", 0, "\x1b[4 q"},
      {"answered, then a crash", "\x1bP1$r6 q\x1b\\", SIGQUIT, "\x1b[6 q"},
      {"no answer", nullptr, 0, "\x1b[0 q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession demo(kDemo, {"TERM=rxvt-unicode-256color"});
    ASSERT_TRUE(demo.wait_for_text("DEMO"));
    const std::string& raw = demo.raw_output();
    ASSERT_NE(raw.find(kAsked), std::string::npos);
    EXPECT_LT(raw.find(kAsked), raw.find(kUnderlineCursor)) << "asked before it is changed";
    if (c.answer) demo.send(c.answer);
    demo.send("x");  // the answer has been read once the key shows
    ASSERT_TRUE(demo.wait_until([&] { return demo.row_text(5).rfind("KEY 120", 0) == 0; }));
    if (c.sig) {
      demo.signal(c.sig);
    } else {
      demo.send("q");
    }
    EXPECT_EQ(demo.wait_exit(), c.sig ? 128 + c.sig : 0);
    ASSERT_NE(raw.rfind(c.put_back), std::string::npos);
    EXPECT_GT(raw.rfind(c.put_back), raw.rfind(kUnderlineCursor));
  }
}

TEST(Terminal, BlinkingTextIsLeftInItsShownPhase) {
  PtySession demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("DEMO"));
  demo.send("b");
  ASSERT_TRUE(demo.wait_until([&] { return demo.cell(1, 7).fg == kBlack; })) << "hidden phase";
  demo.send("q");
  EXPECT_EQ(demo.wait_exit(), 0);
  EXPECT_EQ(demo.cell(1, 6).text, "B") << "one line up for the prompt";
  EXPECT_EQ(demo.cell(1, 6).fg, kYellow);
}

TEST(Terminal, TheShellsPromptComesBelowTheLastScreen) {
  struct Case {
    const char* key;  // nullptr: a crash (SIGQUIT) on the start screen
    int row;          // where the cursor is left, in column 1
    int word_row;
  } cases[] = {
      {"h", 4, 3},       // on the line after the last row that shows anything
      {"c", 1, 0},       // a cleared screen: top left
      {"q", 25, 0},      // the blue screen fills the last row: one line scrolled
      {nullptr, 25, 0},  // a crash too
  };
  for (const Case& c : cases) {
    PtySession demo(kDemo);
    ASSERT_TRUE(demo.wait_for_text("DEMO"));
    const std::string way = c.key ? c.key : "SIGQUIT";
    if (c.key) {
      demo.send(c.key);
    } else {
      demo.signal(SIGQUIT);
    }
    EXPECT_EQ(demo.wait_exit(), c.key ? 0 : 128 + SIGQUIT) << way;
    EXPECT_EQ(demo.cursor_row(), c.row) << way;
    EXPECT_EQ(demo.cursor_column(), 1) << way;
    if (c.word_row) {
      EXPECT_EQ(demo.row_text(c.word_row).substr(0, 3), "BYE") << way;
    }
  }
}

TEST(Terminal, RefusesATerminalThatCannotMoveItsCursor) {
  struct Case {
    const char* setting;
    const char* message;
  } cases[] = {
      {"TERM=dumb",
       "console_demo: a terminal of type dumb cannot move its cursor, which the screen needs"},
      {"TERM",
       "console_demo: TERM is not set; the screen needs a terminal that can move its cursor"},
  };
  for (const Case& c : cases) {
    PtySession demo(kDemo, {c.setting});
    EXPECT_EQ(demo.wait_exit(), 1) << c.setting;
    EXPECT_EQ(demo.raw_output(), std::string(c.message) + "\r\n") << "nothing drawn";
  }
  PtySession unknown(kDemo, {"TERM=a-type-nobody-has"});
  EXPECT_TRUE(unknown.wait_for_text("DEMO")) << "a type the database lacks runs on";
}

bool installed(const std::string& program) {
  return testing::run_command("command -v " + program).exit_code == 0;
}

// A shell script that starts `command`, made in `dir`.
std::string start_script(const std::string& dir, const std::string& command) {
  const std::string path = dir + "/start";
  testing::write_file(path, "#!/bin/sh\n" + command + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// The terminal around the multiplexer announces 24-bit colour, as terminals do.
const std::vector<std::string> kTrueColourTerminal = {"COLORTERM=truecolor"};

// GNU screen passes COLORTERM on but shows 24-bit colour as grey: inside it the program sends
// 256 colours, which it passes on to the terminal around it.
TEST(Terminal, InsideGnuScreenTheColoursStayColours) {
  if (!installed("screen")) GTEST_SKIP() << "GNU screen is not installed: tools/setup test";
  testing::FreshDirectory fresh;
  const std::string& dir = fresh.path();
  ::mkdir((dir + "/sockets").c_str(), 0700);
  testing::write_file(dir + "/screenrc", "startup_message off\n");
  PtySession screen(start_script(dir, "SCREENDIR=" + dir + "/sockets exec screen -U -c " + dir +
                                          "/screenrc " + kDemo),
                    kTrueColourTerminal);
  ASSERT_TRUE(screen.wait_for_text("DEMO ÁÉŐŰ", 10000)) << screen.screen_text();
  EXPECT_EQ(screen.cell(1, 1).fg, kYellow);
  EXPECT_EQ(screen.cell(1, 1).bg, kBlue);
  EXPECT_EQ(screen.cell(80, 24).bg, kBlue);
  EXPECT_EQ(screen.cell(1, 2).text, "☺");
  screen.send("q");
  EXPECT_EQ(screen.wait_exit(10000), 0);
}

// tmux shows 24-bit colour right, and calls itself "screen" too: inside it the exact palette
// stays, as its own copy of the pane shows.
TEST(Terminal, InsideTmuxTheExactPaletteStays) {
  if (!installed("tmux")) GTEST_SKIP() << "tmux is not installed: tools/setup test";
  testing::FreshDirectory fresh;
  const std::string tmux = "tmux -S " + fresh.path() + "/socket";
  testing::write_file(fresh.path() + "/tmux.conf", "set -g status off\n");  // all 25 rows
  PtySession session(start_script(fresh.path(), "exec " + tmux + " -u -f " + fresh.path() +
                                                    "/tmux.conf new-session " + kDemo),
                     kTrueColourTerminal);
  ASSERT_TRUE(session.wait_for_text("DEMO ÁÉŐŰ", 10000)) << session.screen_text();
  const std::string pane = testing::run_command(tmux + " capture-pane -e -p").out;
  EXPECT_NE(pane.find("38;2;255;255;85"), std::string::npos) << "yellow: " << pane;
  EXPECT_NE(pane.find("48;2;0;0;170"), std::string::npos) << "blue: " << pane;
  EXPECT_NE(pane.find("DEMO ÁÉŐŰ"), std::string::npos);
  session.send("q");
  EXPECT_EQ(session.wait_exit(10000), 0);
  testing::run_command(tmux + " kill-server");
}

// tmux holds an ESC for its escape-time (500 ms by default) and sends it with the key typed
// after it as one: the line keeps that key, ESC having cleared what came before.
TEST(Terminal, InsideTmuxEscapeAndTheNextKeyAreBothTaken) {
  if (!installed("tmux")) GTEST_SKIP() << "tmux is not installed: tools/setup test";
  testing::FreshDirectory fresh;
  const std::string tmux = "tmux -S " + fresh.path() + "/socket";
  testing::write_file(fresh.path() + "/tmux.conf", "set -g status off\n");
  PtySession session(start_script(
      fresh.path(), "exec " + tmux + " -u -f " + fresh.path() + "/tmux.conf new-session " + kDemo));
  ASSERT_TRUE(session.wait_for_text("DEMO ÁÉŐŰ", 10000)) << session.screen_text();
  session.send("labc");
  ASSERT_TRUE(session.wait_until([&] { return session.row_text(10).rfind("abc", 0) == 0; }));
  session.send("\x1b");
  session.send("xyz\r");
  EXPECT_TRUE(session.wait_until([&] { return session.row_text(11).rfind("xyz ", 0) == 0; }))
      << session.screen_text();
  session.send("q");
  EXPECT_EQ(session.wait_exit(10000), 0);
  testing::run_command(tmux + " kill-server");
}

}  // namespace
}  // namespace con
