// The key decoder: bytes from a terminal, with the time they came, become the PC's key codes.
// Pure: no clock inside, the caller passes the time in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clock.h"
#include "cp852.h"

namespace con {

// Where a platform delivers what the user typed.
class KeySink {
 public:
  virtual void push_key(uint8_t code) = 0;
  virtual void push_break() = 0;  // Ctrl-C, the PC's Ctrl-Break

 protected:
  ~KeySink() = default;
};

class KeyDecoder {
 public:
  // A lone ESC becomes the Escape key once this long has passed without a follower.
  static constexpr int64_t kEscapeWaitUs = 50 * kMicrosecondsPerMs;

  void feed(std::string_view bytes, int64_t now_us, KeySink& sink);
  // Settles a sequence left unfinished for kEscapeWaitUs.
  void expire(int64_t now_us, KeySink& sink);
  // When expire() should next be called, if something waits.
  std::optional<int64_t> deadline() const;

 private:
  enum class State { ground, escape, csi, ss3, linux_function };
  void take(uint8_t byte, KeySink& sink);
  void finish_csi(uint8_t final_byte, KeySink& sink);
  void take_text(uint8_t byte, KeySink& sink);

  State state_ = State::ground;
  std::string params_;
  int64_t started_us_ = 0;
  Utf8Decoder utf8_;
};

}  // namespace con
