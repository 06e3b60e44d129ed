// The real platform: a terminal in raw mode, its keys, its size, and the wall clock.
#pragma once

#include <termios.h>

#include <string>

#include "console/keys/keys.h"
#include "console/run/platform.h"
#include "console/screen/render.h"
#include "console/terminal/screen_cast.h"

namespace con {

class TerminalPlatform : public Platform {
 public:
  // Whatever is sent to the terminal is recorded to `cast` too, when there is one.
  // `cursor_reset` gives the cursor the terminal's shape back (terminfo's Se); "" to ask the
  // terminal for its shape instead.
  TerminalPlatform(int input_fd, int output_fd, ColourDepth depth, std::string cursor_reset,
                   ScreenCast* cast = nullptr);
  ~TerminalPlatform() override;

  int64_t now_us() override;
  void present(const Screen& screen) override;
  void wait(RunSink& sink, int64_t deadline_us) override;
  void answer_signals(RunSink& sink) override;
  void bell() override;
  uint32_t time_of_day_seed() override;

  // Puts the terminal back as it was found, the last screen left standing.
  void restore();

 private:
  void enter_raw_mode();
  void publish_cursor_reset(std::string_view bytes);
  void learn_cursor_reset();
  void handle_wakeups(RunSink& sink);
  void suspend(RunSink& sink);
  // Continued after a stop the program did not ask for: raw mode and the whole screen again.
  void take_back();
  // The terminal is the program's own: its process group is the terminal's foreground.
  bool in_foreground() const;
  void read_size();
  void show_too_small_notice();
  void write_out(const std::string& bytes);
  void write_or_give_up(std::string_view bytes);

  int in_;
  int out_;
  ScreenCast* cast_;
  termios saved_{};
  termios raw_modes_{};
  bool raw_ = false;
  KeyDecoder decoder_;
  std::string cursor_reset_;  // "" while the terminal's shape is not known
  bool asked_cursor_shape_ = false;
  Renderer renderer_;
  const Screen* last_screen_ = nullptr;
  int rows_ = 25;
  int columns_ = 80;
  bool too_small_ = false;
  bool notice_shown_ = false;
  bool blink_visible_ = true;
  bool given_up_ = false;  // the terminal took no bytes while the run was stopping
  int64_t last_look_ms_ = -1;
  std::string frame_;
};

// Installs the handlers for resize, suspend and crash signals.
void install_terminal_handlers();
// What a crash handler writes out before it puts the terminal back: with write(2) alone.
void set_crash_flush(void (*flush)());

}  // namespace con
