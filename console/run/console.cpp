#include "console/run/console.h"

#include <time.h>

#include <string>

#include "console/base/clock.h"
#include "console/base/io_error.h"
#include "console/run/runtime.h"
#include "console/run/stop.h"

namespace con {
namespace {

constexpr int kLowestTone = 18;  // the timer cannot divide down to these
constexpr uint32_t kRandomFactor = 134775813;
// A wake-up later than this means the program was held up (a busy host, a suspend): its clock
// starts again from the host's rather than hurry to catch up.
constexpr int64_t kLargestLatenessUs = 20 * kMicrosecondsPerMs;

Runtime& runtime_at_break_point() {
  Runtime& rt = runtime();
  check_break();
  return rt;
}

// Clearing and placing notice a termination but keep a Ctrl-C for the next write or key read.
Runtime& runtime_keeping_break() {
  keep_break_for_later();
  return runtime();
}

// The program's clock: the host's, less how late the last delay woke. Delays in a row keep
// their sum, and a tone change is stamped where the delays before it put it.
int64_t program_now_us(Runtime& rt) {
  return rt.platform->now_us() - rt.lateness_us;
}

void write_to_output(std::string_view text) {
  std::string utf8 = to_utf8(text);
  if (runtime().output.put(utf8.data(), utf8.size()) != 0)
    run_time_error(kDiskWrite, kCallWriteText);
}

void sleep_until(int64_t deadline_us) {
  timespec deadline;
  deadline.tv_sec = deadline_us / kMicrosecondsPerSecond;
  deadline.tv_nsec = deadline_us % kMicrosecondsPerSecond * 1000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
    check_stop_signals();  // woken by a signal: a stop ends the sleep, anything else sleeps on
  }
}

}  // namespace

// A failure of the bytes written so far shows on the screen of the step that wrote them.
void clear_screen() {
  Runtime& rt = runtime_keeping_break();
  rt.flush_streams();
  rt.screen.clear();
}
void goto_xy(int column, int row) {
  runtime_keeping_break().screen.go_to(column, row);
}
int where_x() {
  return runtime().screen.cursor_column();
}
int where_y() {
  return runtime().screen.cursor_row();
}
void set_text_color(int colour) {
  runtime().screen.set_color(colour);
}
void set_text_background(int colour) {
  runtime().screen.set_background(colour);
}
void set_text_mode(int mode) {
  Runtime& rt = runtime_keeping_break();
  rt.flush_streams();
  rt.screen.set_mode(mode);
}

void write_char(uint8_t code) {
  Runtime& rt = runtime();
  if (!rt.has_screen()) return write_to_output(std::string_view(reinterpret_cast<char*>(&code), 1));
  check_break();
  if (rt.screen.put(code)) rt.platform->bell();
}

void write_text(std::string_view text) {
  Runtime& rt = runtime();
  if (!rt.has_screen()) return write_to_output(text);
  check_break();
  for (char ch : text) {
    if (rt.screen.put(static_cast<uint8_t>(ch))) rt.platform->bell();
  }
}

void write_int(long value) {
  write_text(std::to_string(value));
}

void write_line() {
  Runtime& rt = runtime();
  if (!rt.has_screen()) {
    if (rt.output.put('\n') != 0) run_time_error(kDiskWrite, kCallWriteText);
    return;
  }
  check_break();
  rt.screen.new_line();
}

void write_line(std::string_view text) {
  write_text(text);
  write_line();
}

void write_at(int column, int row, std::string_view text) {
  goto_xy(column, row);
  write_text(text);
}

void write_at(int column, int row, uint8_t code) {
  goto_xy(column, row);
  write_char(code);
}

bool key_pressed() {
  Runtime& rt = runtime_at_break_point();
  if (rt.keys.empty()) {
    rt.present();
    rt.wait(rt.platform->now_us());
    check_break();
  }
  return !rt.keys.empty();
}

uint8_t peek_key() {
  Runtime& rt = runtime_at_break_point();
  if (rt.keys.empty()) {
    rt.flush_streams();
    rt.present();
    while (rt.keys.empty()) {
      rt.wait(Platform::kForever);
      check_break();
    }
    rt.lateness_us = 0;
  }
  return rt.keys.front();
}

uint8_t read_key() {
  uint8_t key = peek_key();
  runtime().keys.pop();
  return key;
}

void flush_keys() {
  while (key_pressed()) read_key();
}

int64_t wait_for_key_us(int64_t most_us) {
  Runtime& rt = runtime_at_break_point();
  const int64_t start = rt.platform->now_us();
  if (rt.keys.empty()) {
    rt.flush_streams();
    rt.present();
    rt.wait(start + most_us);
    check_break();
    rt.lateness_us = 0;
  }
  return rt.platform->now_us() - start;
}

void tone_on(int hz) {
  Runtime& rt = runtime();
  if (hz <= kLowestTone || !rt.platform) return;
  rt.set_tone(hz, program_now_us(rt));
}

void tone_off() {
  Runtime& rt = runtime();
  if (rt.platform) rt.set_tone(0, program_now_us(rt));
}

void delay_ms(int ms) {
  Runtime& rt = runtime();
  if (ms <= 0) return;
  rt.flush_streams();  // what was written is on its host while the program sits still
  if (!rt.platform) return sleep_until(monotonic_us() + ms * kMicrosecondsPerMs);
  rt.present();
  const int64_t deadline = program_now_us(rt) + ms * kMicrosecondsPerMs;
  while (rt.platform->now_us() < deadline) {
    rt.wait(deadline);
    // Ctrl-C is noticed at the next key read or write; till then the wait goes on quietly.
    keep_break_for_later();
  }
  rt.lateness_us = rt.platform->now_us() - deadline;
  if (rt.lateness_us > kLargestLatenessUs) rt.lateness_us = 0;
}

void randomize() {
  Runtime& rt = runtime();
  rt.seed = rt.platform ? rt.platform->time_of_day_seed() : static_cast<uint32_t>(time(nullptr));
}

int random_below(int n) {
  Runtime& rt = runtime();
  rt.seed = rt.seed * kRandomFactor + 1;
  return static_cast<int>((static_cast<uint64_t>(rt.seed) * static_cast<uint16_t>(n)) >> 32);
}

}  // namespace con
