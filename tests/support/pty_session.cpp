/*
 * Runs a program as leader of its own session on an 80 x 25 pseudo-terminal and replays its output
 * into libvterm, whose screen the tests then query. There is no background reader: output moves on
 * when pump() reads the master side, which the waiting methods, type() and wait_exit() do in
 * loops. The cell, text and cursor queries show the emulator as the last pump left it, so a test
 * sends keys, waits for a condition and then looks.
 */
#include "pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "console/text/cp852.h"

namespace con::testing {
namespace {

int64_t monotonic_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Takes the colour by value because libvterm converts it in place; the caller's cell keeps its
// indexed form. Red AA, green 55 and blue 00 give 0xAA5500.
uint32_t rgb_of(VTermScreen* screen, VTermColor colour) {
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return (uint32_t{colour.rgb.red} << 16) | (uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
}

// The default flags are tested first: libvterm keeps them beside the kind of colour, so a default
// may carry a value too.
int index_of(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
}

// How each tier sends the PC's colours: the standard colour indices (PC blue first, the
// terminal red first), the nearest of the 256-colour palette, the CGA palette's exact values.
constexpr int kStandardIndex[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// Entries 16 to 231 lie in the 6 x 6 x 6 cube, 16 + 36r + 6g + b: brown is 130 = 16 + 36*3 + 6*1 +
// 0. None is below 16, so they cannot clash with the standard indices.
constexpr int kPalette256Index[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                      240, 63, 83, 87, 203, 207, 227, 231};
constexpr uint32_t kCgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Blue is 1 whether it came as index 4, index 19 or 0x0000AA. A default colour gives -1, which
// keeps an unset background apart from black, 0.
int pc_colour_of(VTermScreen* screen, const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  for (int pc = 0; pc < 16; ++pc) {
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
      if (colour.indexed.idx == kStandardIndex[pc] || colour.indexed.idx == kPalette256Index[pc])
        return pc;
    } else if (rgb_of(screen, colour) == kCgaRgb[pc]) {
      return pc;
    }
  }
  return -1;
}

}  // namespace

PtySession::PtySession(const std::string& binary, const std::vector<std::string>& environment,
                       const std::string& directory, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  winsize size{25, 80, 0, 0};
  int terminal = -1;
  if (openpty(&master_, &terminal, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // Read before the program starts: once it runs it may already have changed them.
  tcgetattr(terminal, &start_modes_);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(master_);
    // Makes the terminal the controlling one and standard input, output and error, so a Ctrl-C or
    // Ctrl-Z byte can become a signal.
    if (login_tty(terminal) != 0) _exit(126);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    unsetenv("TMUX");  // whoever runs the tests may do so inside a multiplexer
    unsetenv("STY");
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);       // a program ended by a crash signal leaves no core file
    setenv("SPEAKER_WAV", "/dev/null", 1);  // no sound from the speakers of whoever runs the tests
    // Comes after the settings above so that a test can override them. putenv keeps the pointer
    // itself; the strings last until execv.
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // With the parent's copy closed, reads from the master fail once the program's side is closed,
  // and pump() returns false.
  close(terminal);
  vt_ = vterm_new(25, 80);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  // A program already reaped is left alone, since its process id may have been given to another
  // process.
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
}

void PtySession::send(std::string_view bytes) {
  [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
}

void PtySession::signal(int sig) {
  kill(pid_, sig);
}

void PtySession::resize(int columns, int rows) {
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  // The kernel tells the foreground program of a changed size with SIGWINCH; the emulator has to
  // be given the same size.
  ioctl(master_, TIOCSWINSZ, &size);
  vterm_set_size(vt_, rows, columns);
}

// Makes one read of up to 4096 bytes. False covers silence, end of output and errors alike; an
// escape sequence cut between two reads is pieced together by libvterm.
bool PtySession::pump(int timeout_ms) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<size_t>(n));
  vterm_input_write(vt_, buffer, static_cast<size_t>(n));
  return true;
}

// Tests `done` before reading, so a condition that already holds succeeds at once. Waits are cut
// into slices of at most 20 ms so that conditions which change without any output are noticed too.
bool PtySession::wait_until(const std::function<bool()>& done, int timeout_ms) {
  int64_t end = monotonic_ms() + timeout_ms;
  while (!done()) {
    int64_t left = end - monotonic_ms();
    if (left <= 0) return false;
    pump(static_cast<int>(std::min<int64_t>(left, 20)));
  }
  return true;
}

bool PtySession::wait_for_text(std::string_view utf8, int timeout_ms) {
  if (!wait_until([&] { return screen_text().find(utf8) != std::string::npos; }, timeout_ms)) {
    return false;
  }
  settle();
  return true;
}

// Twelve bytes go as 5, 5 and 2, with a settle() after each group.
void PtySession::type(std::string_view keys) {
  constexpr size_t kKeysAtOnce = 5;
  for (size_t at = 0; at < keys.size(); at += kKeysAtOnce) {
    send(keys.substr(at, kKeysAtOnce));
    settle();
  }
}

// Quiet means 20 ms without output; the limit of one second is for programs that keep drawing.
void PtySession::settle() {
  constexpr int kQuietMs = 20;
  constexpr int kLongestMs = 1000;
  int64_t end = monotonic_ms() + kLongestMs;
  while (monotonic_ms() < end && pump(kQuietMs)) {
  }
}

int PtySession::wait_exit(int timeout_ms) {
  int64_t end = monotonic_ms() + timeout_ms;
  while (!exited_) {
    // Reading goes on while waiting, as a program blocked on a full terminal buffer could not
    // exit.
    pump(10);
    pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) exited_ = true;
    if (!exited_ && monotonic_ms() > end) return -1;
  }
  for (int i = 0; i < 5; ++i) pump(5);  // what the program wrote last
  // A program ended by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return WEXITSTATUS(status_);
}

TerminalCell PtySession::cell(int column, int row) const {
  VTermScreenCell vcell;
  // libvterm counts from 0 and takes the row first: cell(1, 1) reads position {0, 0}.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &vcell);
  TerminalCell result;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vcell.chars[i]; ++i) {
    append_utf8(result.text, vcell.chars[i]);
  }
  result.fg_index = index_of(vcell.fg);
  result.bg_index = index_of(vcell.bg);
  result.fg_rgb = rgb_of(screen_, vcell.fg);
  result.bg_rgb = rgb_of(screen_, vcell.bg);
  result.fg = pc_colour_of(screen_, vcell.fg);
  result.bg = pc_colour_of(screen_, vcell.bg);
  result.blink = vcell.attrs.blink;
  return result;
}

// Offsets in the result are bytes, not columns: a box-drawing character takes three bytes of UTF-8
// but one cell.
std::string PtySession::row_text(int row) const {
  std::string text;
  for (int column = 1; column <= 80; ++column) {
    std::string glyph = cell(column, row).text;
    text += glyph.empty() ? " " : glyph;
  }
  return text;
}

std::string PtySession::screen_text() const {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += row_text(row) + "\n";
  return text;
}

int PtySession::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int PtySession::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool PtySession::modes_restored() const {
  return same_modes(modes(), start_modes_);
}

termios PtySession::modes() const {
  // On Linux the master side reports the modes the program set, though the parent has closed its
  // own copy of the other side.
  termios now{};
  tcgetattr(master_, &now);
  return now;
}

}  // namespace con::testing
