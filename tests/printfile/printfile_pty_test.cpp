// The built program on a pseudo-terminal: one file printed from the title to the exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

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

// A printer on a named pipe that the test reads when it chooses.
class PipePrinter {
 public:
  explicit PipePrinter(const std::string& path) : path_(path) { mkfifo(path.c_str(), 0600); }
  ~PipePrinter() {
    if (fd_ >= 0) close(fd_);
  }
  // Opens the reading end without reading, so the program's open goes through.
  void open_end() { fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK); }
  // Reads everything until the program closes its end.
  std::string drain() {
    fcntl(fd_, F_SETFL, 0);
    std::string bytes;
    char chunk[65536];
    ssize_t n;
    while ((n = read(fd_, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
    return bytes;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Up to the print of `file` on a printer that takes nothing yet.
void print_to_held_up_printer(PtySession& session, PipePrinter& printer, const char* file) {
  printer.open_end();
  const std::string name = std::string(file) + "\r";
  ASSERT_TRUE(converse(session,
                       {{"Nyomtató program", " "}, {"Írja be", name}, {"Tegye be a lapot", "\r"}}));
  ASSERT_TRUE(session.wait_for_text("A file betöltése a nyomtatóba.")) << "shown while held up";
}

// A printer that takes its bytes late: the loading message stands meanwhile, and every byte
// arrives once it reads.
TEST(PrintfileTerminal, AHeldUpPrinterShowsTheLoadingMessageAndGetsEveryByte) {
  con::testing::FreshDirectory fresh;
  const std::string& dir = fresh.path();
  const std::string text(300000, 'a');
  con::testing::write_file(dir + "/big.txt", text);
  PipePrinter printer(dir + "/lpt");
  PtySession session(TEXTSUITE_BIN_DIR "/printfile", {"LPT1=" + dir + "/lpt"}, dir);
  print_to_held_up_printer(session, printer, "big.txt");
  session.send("2");
  std::string printed;
  std::thread reader([&] { printed = printer.drain(); });
  EXPECT_EQ(session.wait_exit(), 0);
  reader.join();
  const size_t lines = text.size() / 76, rest = text.size() % 76;  // a blank before each line
  EXPECT_EQ(printed.size(), lines * (1 + 76 + 2) + 1 + rest);
}

// A printer that never reads cannot keep the program: each way to stop it ends it at once,
// with the terminal given back.
TEST(PrintfileTerminal, AStopEndsAProgramHeldUpByItsPrinter) {
  struct Case {
    int sig;
    const char* keys;
    int exit_code;
  } cases[] = {{SIGTERM, "", 128 + SIGTERM}, {SIGHUP, "", 128 + SIGHUP}, {0, "\x03", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit_code);
    con::testing::FreshDirectory fresh;
    const std::string& dir = fresh.path();
    con::testing::write_file(dir + "/big.txt", std::string(300000, 'a'));
    PipePrinter printer(dir + "/lpt");
    PtySession session(TEXTSUITE_BIN_DIR "/printfile", {"LPT1=" + dir + "/lpt"}, dir);
    print_to_held_up_printer(session, printer, "big.txt");
    if (c.sig) session.signal(c.sig);
    session.send(c.keys);
    EXPECT_EQ(session.wait_exit(), c.exit_code);
    EXPECT_TRUE(session.modes_restored());
    if (c.exit_code == 255) {
      EXPECT_NE(session.screen_text().find("^C"), std::string::npos);
    }
  }
}

// Opening a named pipe waits for its other end, the printer's at the start as the file's at its
// prompt; a resize meanwhile is no error, and Ctrl-C ends the wait.
TEST(PrintfileTerminal, OpeningANamedPipeWaitsThroughAResizeAndEndsOnCtrlC) {
  for (bool printer_is_the_pipe : {true, false}) {
    SCOPED_TRACE(printer_is_the_pipe ? "the printer" : "the file");
    con::testing::FreshDirectory fresh;
    const std::string& dir = fresh.path();
    mkfifo((dir + "/pipe").c_str(), 0600);
    const std::string printer = dir + (printer_is_the_pipe ? "/pipe" : "/printout");
    PtySession session(TEXTSUITE_BIN_DIR "/printfile", {"LPT1=" + printer}, dir);
    if (!printer_is_the_pipe) {
      ASSERT_TRUE(converse(session, {{"Nyomtató program", " "}, {"Írja be", "pipe\r"}}));
      ASSERT_TRUE(session.wait_for_text("pipe"));
    }
    session.resize(100, 30);
    session.resize(80, 25);
    EXPECT_EQ(session.wait_exit(300), -1) << "no error from the resize: " << session.screen_text();
    EXPECT_EQ(session.screen_text().find("A file nem létezik"), std::string::npos);
    session.send("\x03");
    EXPECT_EQ(session.wait_exit(), 255);
    EXPECT_NE(session.screen_text().find("^C"), std::string::npos);
    EXPECT_TRUE(session.modes_restored());
  }
}

}  // namespace
