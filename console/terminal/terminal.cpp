#include "console/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "console/base/clock.h"
#include "console/base/stop_flags.h"
#include "console/run/signals.h"
#include "console/terminal/terminal_modes.h"

namespace con {
namespace {

constexpr std::string_view kClearScreenHome = "\x1b[2J\x1b[H";
constexpr std::string_view kBell = "\a";
// A stopping run waits this long for a terminal that takes no bytes.
constexpr int kGiveUpMs = 1000;

std::atomic<bool> g_resized{false};
std::atomic<bool> g_suspend_requested{false};
std::atomic<bool> g_continued{false};
termios g_saved_termios;
std::atomic<bool> g_terminal_raw{false};
int g_terminal_fd = -1;
std::atomic<int> g_terminal_rows{0};  // 0 while the terminal is too small for the screen
std::atomic<const Screen*> g_shown_screen{nullptr};  // the screen on the terminal, while raw
void (*g_crash_flush)() = nullptr;
// The bytes that give the cursor the shape the terminal had, for the crash handler too; set
// while no handler can run on the terminal, before raw mode or from the waiting loop.
constexpr size_t kLongestCursorReset = 32;
char g_cursor_reset[kLongestCursorReset];
std::atomic<size_t> g_cursor_reset_size{0};

// The shell's prompt comes below the last screen, not over it: on the line after the last row
// that shows anything, scrolling one line when that is the terminal's last; a cleared screen
// leaves the cursor top left. Formats by hand, so a crash handler may use it; gives the length.
size_t cursor_below(int last_row, int rows, char* out) {
  const int row = last_row == 0 ? 1 : last_row < rows ? last_row + 1 : last_row;  // 26 at most
  size_t n = 0;
  out[n++] = '\x1b';
  out[n++] = '[';
  if (row >= 10) out[n++] = static_cast<char>('0' + row / 10);
  out[n++] = static_cast<char>('0' + row % 10);
  for (char ch : {';', '1', 'H'}) out[n++] = ch;
  if (last_row >= rows) {
    out[n++] = '\r';
    out[n++] = '\n';
  }
  return n;
}
constexpr size_t kCursorBelowSize = 16;

void on_resize(int) {
  g_resized = true;
  wake_waiter();
}
void on_suspend(int) {
  g_continued = false;  // a continue that comes after this is this suspend's
  g_suspend_requested = true;
  wake_waiter();
}
void on_continue(int) {
  g_continued = true;
  wake_waiter();
}

// A program whose parent stopped first (under `time` or `sh -c`) is in the background by the
// time it puts the terminal back; with SIGTTOU blocked the terminal's calls go through instead
// of stopping it there, as shells and full-screen editors do.
class TerminalCallsGoThrough {
 public:
  TerminalCallsGoThrough() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::pthread_sigmask(SIG_BLOCK, &ttou, &before_);
  }
  ~TerminalCallsGoThrough() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  TerminalCallsGoThrough(const TerminalCallsGoThrough&) = delete;
  TerminalCallsGoThrough& operator=(const TerminalCallsGoThrough&) = delete;

 private:
  sigset_t before_;
};

// The one handler that does more than raise a flag: after a crash nothing else will run, so
// it writes out what the files hold and puts the terminal back, with write(2) alone.
void on_crash(int sig) {
  if (g_crash_flush) g_crash_flush();
  if (g_terminal_raw) {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
    [[maybe_unused]] ssize_t n = ::write(g_terminal_fd, kRestoreModes.data(), kRestoreModes.size());
    n = ::write(g_terminal_fd, g_cursor_reset, g_cursor_reset_size);
    char move[kCursorBelowSize] = "\r\n";
    size_t length = 2;
    const Screen* screen = g_shown_screen;
    if (const int rows = g_terminal_rows; screen && rows > 0)
      length = cursor_below(last_row_shown(*screen), rows, move);
    n = ::write(g_terminal_fd, move, length);
    ::tcsetattr(g_terminal_fd, TCSANOW, &g_saved_termios);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Counts the keys that pass, so a wait knows when one has come.
class CountingSink : public KeySink {
 public:
  explicit CountingSink(KeySink& inner) : inner_(inner) {}
  void push_key(uint8_t code) override {
    inner_.push_key(code);
    ++count;
  }
  void push_pasted_key(uint8_t code) override {
    inner_.push_pasted_key(code);
    ++count;
  }
  void push_break() override {
    inner_.push_break();
    ++count;
  }
  int count = 0;

 private:
  KeySink& inner_;
};

}  // namespace

void set_crash_flush(void (*flush)()) {
  g_crash_flush = flush;
}

void install_terminal_handlers() {
  handle_signal(SIGWINCH, on_resize);
  handle_signal(SIGTSTP, on_suspend);
  handle_signal(SIGCONT, on_continue);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS})
    handle_signal(sig, on_crash);
}

TerminalPlatform::TerminalPlatform(int input_fd, int output_fd, ColourDepth depth,
                                   std::string cursor_reset, ScreenCast* cast)
    : in_(input_fd),
      out_(output_fd),
      cast_(cast),
      cursor_reset_(std::move(cursor_reset)),
      renderer_(depth) {
  publish_cursor_reset(cursor_reset_.empty() ? kCursorShape.reset : cursor_reset_);
  ::tcgetattr(in_, &saved_);
  g_saved_termios = saved_;
  g_terminal_fd = out_;
  enter_raw_mode();
  read_size();
}

void TerminalPlatform::publish_cursor_reset(std::string_view bytes) {
  if (bytes.size() > kLongestCursorReset) bytes = kCursorShape.reset;
  g_cursor_reset_size = 0;  // a handler meanwhile puts back nothing rather than half
  std::copy(bytes.begin(), bytes.end(), g_cursor_reset);
  g_cursor_reset_size = bytes.size();
}

// The terminal's answer about its cursor shape, once it has come: that shape is put back.
void TerminalPlatform::learn_cursor_reset() {
  if (!cursor_reset_.empty()) return;
  const std::optional<int> style = decoder_.reported_cursor_style();
  if (!style) return;
  cursor_reset_ =
      std::string(kCursorStyleStart) + std::to_string(*style) + std::string(kCursorStyleEnd);
  publish_cursor_reset(cursor_reset_);
}

TerminalPlatform::~TerminalPlatform() {
  restore();
}

void TerminalPlatform::enter_raw_mode() {
  TerminalCallsGoThrough go_through;
  termios raw = saved_;
  raw.c_iflag &= ~(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
  raw.c_oflag &= ~OPOST;
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~(ECHO | ICANON | IEXTEN);  // ISIG stays: Ctrl-C and Ctrl-Z arrive as signals
  // A read never blocks: a Ctrl-C between the wait and the read discards the keys the wait saw.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(in_, TCSADRAIN, &raw);  // keys typed ahead stay for the program, as on the PC
  raw_modes_ = raw;
  raw_ = true;
  g_terminal_raw = true;
  std::string modes;
  // Asked before the shape is set, so that the answer is the terminal's own.
  if (!asked_cursor_shape_ && cursor_reset_.empty()) modes += kAskCursorShape;
  asked_cursor_shape_ = true;
  for (const TerminalMode& mode : kRunModes) modes += mode.set;
  modes += kCursorShape.set;
  write_out(modes);
  renderer_.invalidate();  // the next frame paints all
}

void TerminalPlatform::restore() {
  if (!raw_) return;
  TerminalCallsGoThrough go_through;
  // Blinking text stays in its shown phase on the screen left behind.
  if (!blink_visible_ && last_screen_) {
    blink_visible_ = true;
    present(*last_screen_);
  }
  std::string bytes(kRestoreModes.data(), kRestoreModes.size());
  bytes.append(g_cursor_reset, g_cursor_reset_size);
  // A shell that already took the terminal back (the program's parent stopped first) has set
  // its own modes and written its prompt: those stay as they are.
  const bool shell_has_it = !in_foreground();
  if (last_screen_ && !too_small_ && !shell_has_it) {
    char move[kCursorBelowSize];
    bytes.append(move, cursor_below(last_row_shown(*last_screen_), rows_, move));
  }
  write_out(bytes);
  if (!shell_has_it) ::tcsetattr(in_, given_up_ ? TCSANOW : TCSADRAIN, &saved_);
  raw_ = false;
  g_terminal_raw = false;
  g_shown_screen = nullptr;
}

bool TerminalPlatform::in_foreground() const {
  const pid_t owner = ::tcgetpgrp(in_);
  return owner < 0 || owner == ::getpgrp();
}

int64_t TerminalPlatform::now_us() {
  return monotonic_us();
}

void TerminalPlatform::read_size() {
  winsize ws{};
  if (::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns_ = ws.ws_col;
    rows_ = ws.ws_row;
  }
  too_small_ = columns_ < kWideColumns || rows_ < kRows;
  g_terminal_rows = too_small_ ? 0 : rows_;
  notice_shown_ = false;
  renderer_.invalidate();
}

void TerminalPlatform::show_too_small_notice() {
  // Hungarian like the programs, with the English beside it.
  char notice[192];
  std::snprintf(notice, sizeof notice,
                "%s%sA terminál túl kicsi: 80 × 25 kell, most %d × %d.\r\n"
                "Terminal too small: 80 x 25 needed, %d x %d now.",
                kResetAttributes.data(), kClearScreenHome.data(), columns_, rows_, columns_, rows_);
  write_out(notice);
}

void TerminalPlatform::present(const Screen& screen) {
  last_screen_ = &screen;
  g_shown_screen = &screen;
  if (too_small_) {
    if (!notice_shown_) show_too_small_notice();
    notice_shown_ = true;
    return;
  }
  frame_.assign(kCursorHidden.set);  // the cursor never flickers across a frame being drawn
  const size_t start = frame_.size();
  renderer_.render(screen, blink_visible_, frame_);
  if (frame_.size() == start) return;
  frame_ += kCursorHidden.reset;
  write_out(frame_);
}

void TerminalPlatform::write_out(const std::string& bytes) {
  if (cast_) cast_->record(bytes, now_us());
  size_t done = 0;
  while (done < bytes.size() && !given_up_) {
    ssize_t n = ::write(out_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) return;  // a terminal that went away: the hang-up ends the run
    if (n > 0) done += static_cast<size_t>(n);
    // Held up by a terminal that takes no bytes (a frozen connection), a stop is never waited
    // away: the rest goes as far as the terminal takes it soon.
    if (done < bytes.size() && stop_requested())
      return write_or_give_up(std::string_view(bytes).substr(done));
  }
}

// Writes through a description of the terminal's own that never blocks, so that the shell's
// stays as it is; a terminal that takes nothing for a while gets nothing more from this run.
void TerminalPlatform::write_or_give_up(std::string_view bytes) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", out_);
  const int fd = ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  given_up_ = fd < 0;
  while (!given_up_ && !bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    } else {
      pollfd room{fd, POLLOUT, 0};
      given_up_ = ::poll(&room, 1, kGiveUpMs) <= 0;
    }
  }
  if (fd >= 0) ::close(fd);
}

void TerminalPlatform::suspend(RunSink& sink) {
  restore();
  sink.suspending(now_us());  // a stopped program is silent
  // Continued already (its parent stopped first and the shell's "fg" came meanwhile), the
  // program would stop for good: nobody would continue it again.
  if (!g_continued) {
    ::signal(SIGTSTP, SIG_DFL);
    ::raise(SIGTSTP);  // stops here until the shell continues the program
    handle_signal(SIGTSTP, on_suspend);
  }
  g_continued = false;  // that continue is this resume
  sink.resumed(now_us());
  take_back();
}

void TerminalPlatform::take_back() {
  // Continued in the background (`bg`): the shell keeps the terminal until the program is
  // brought to the foreground, stopping at its first read of the terminal as background jobs do.
  if (!in_foreground()) return;
  // The modes the shell left while the program was stopped are the ones to give back at the
  // end; modes still the program's own mean nobody touched the terminal.
  termios now{};
  if (::tcgetattr(in_, &now) == 0 &&
      (!raw_ || now.c_iflag != raw_modes_.c_iflag || now.c_oflag != raw_modes_.c_oflag ||
       now.c_lflag != raw_modes_.c_lflag)) {
    saved_ = now;
    g_saved_termios = saved_;
  }
  enter_raw_mode();
  read_size();
  if (last_screen_) present(*last_screen_);
}

void TerminalPlatform::handle_wakeups(RunSink& sink) {
  drain_wakeups();
  if (g_resized.exchange(false)) {
    read_size();
    if (last_screen_) present(*last_screen_);
  }
  if (g_suspend_requested.exchange(false)) suspend(sink);
  if (g_continued.exchange(false)) take_back();
}

void TerminalPlatform::answer_signals(RunSink& sink) {
  if (wakeup_pending()) handle_wakeups(sink);
}

void TerminalPlatform::wait(RunSink& sink, int64_t deadline_us) {
  CountingSink counted(sink);
  // Even a wait with no time left takes what the terminal holds, but a loop that only polls
  // looks at most once a millisecond: keys still come within it, and the loop costs no calls.
  const bool only_a_look = deadline_us != kForever && deadline_us <= now_us();
  if (only_a_look && now_us() / kMicrosecondsPerMs == last_look_ms_) return;
  bool looked = false;
  for (;;) {
    const int64_t now = now_us();
    const int64_t now_ms = now / kMicrosecondsPerMs;
    decoder_.expire(now, counted);
    if (counted.count > 0 || stop_requested()) return;
    if (deadline_us != kForever && now >= deadline_us && looked) return;
    looked = true;
    last_look_ms_ = now_ms;

    int64_t wake_at = deadline_us;
    auto earlier = [&wake_at](int64_t at) {
      wake_at = wake_at == kForever ? at : std::min(wake_at, at);
    };
    if (auto pending = decoder_.deadline()) earlier(*pending);
    const bool blinking = renderer_.shows_blink() && !too_small_;
    if (blinking)
      earlier((now_ms / kBlinkHalfPeriodMs + 1) * kBlinkHalfPeriodMs * kMicrosecondsPerMs);
    timespec timeout{};
    if (wake_at != kForever) {
      int64_t left = std::max<int64_t>(0, wake_at - now);
      timeout.tv_sec = left / kMicrosecondsPerSecond;
      timeout.tv_nsec = (left % kMicrosecondsPerSecond) * 1000;
    }

    pollfd fds[2] = {{in_, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
    int ready =
        ::ppoll(fds, wake_fd() >= 0 ? 2 : 1, wake_at == kForever ? nullptr : &timeout, nullptr);
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0 && (fds[1].revents & POLLIN)) handle_wakeups(sink);
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char bytes[256];
      ssize_t n = ::read(in_, bytes, sizeof bytes);
      const bool gone = n == 0 ? (fds[0].revents & (POLLHUP | POLLERR)) != 0
                               : n < 0 && errno != EINTR && errno != EAGAIN;
      if (n > 0) {
        decoder_.feed(std::string_view(bytes, static_cast<size_t>(n)), now_us(), counted);
        learn_cursor_reset();
      } else if (gone) {
        request_termination(SIGHUP);
      }
    }
    if (blinking) {
      bool visible = (now_us() / kMicrosecondsPerMs / kBlinkHalfPeriodMs) % 2 == 0;
      if (visible != blink_visible_ && last_screen_) {
        blink_visible_ = visible;
        present(*last_screen_);
      }
    }
  }
}

void TerminalPlatform::bell() {
  write_out(std::string(kBell));
}

uint32_t TerminalPlatform::time_of_day_seed() {
  // Hours, minutes, seconds and hundredths, packed as the PC's clock gives them.
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  uint32_t hundredths = static_cast<uint32_t>(ts.tv_nsec / 10000000);
  return (static_cast<uint32_t>(local.tm_hour) << 24) |
         (static_cast<uint32_t>(local.tm_min) << 16) | (static_cast<uint32_t>(local.tm_sec) << 8) |
         hundredths;
}

}  // namespace con
