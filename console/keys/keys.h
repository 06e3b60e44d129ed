// The key decoder: bytes from a terminal, with the time they came, become the PC's key codes.
// Pure: no clock inside, the caller passes the time in.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/base/clock.h"
#include "console/keys/key_codes.h"
#include "console/text/cp852.h"

namespace con {

// Where a platform delivers what the user typed.
class KeySink {
 public:
  virtual void push_key(uint8_t code) = 0;
  // A key of a paste, taken even when the keyboard buffer is full.
  virtual void push_pasted_key(uint8_t code) = 0;
  virtual void push_break() = 0;  // Ctrl-C, the PC's Ctrl-Break

 protected:
  ~KeySink() = default;
};

// The keyboard buffer: keys wait here in order, at most kTypedAhead typed ones as on the PC; an
// extended key (0 and its scan code) takes one place. A key typed into a full buffer is dropped,
// a pasted one never is.
class TypeAhead {
 public:
  static constexpr int kTypedAhead = 15;

  void push(uint8_t code, bool pasted);
  bool empty() const { return codes_.empty(); }
  uint8_t front() const { return codes_.front(); }
  void pop();

 private:
  std::deque<uint8_t> codes_;
  int keys_ = 0;                // keys waiting, an extended key once
  bool scan_next_ = false;      // the next byte pushed is an extended key's scan code
  bool scan_dropped_ = false;   // ... of a key that was dropped
  bool front_is_scan_ = false;  // the 0 before the front byte has been taken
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
  // The cursor style (DECSCUSR's number) the terminal gave in its answer to DECRQSS, if it has.
  std::optional<int> reported_cursor_style() const { return cursor_style_; }

 private:
  enum class State {
    ground,
    escape,
    escape_twice,  // Escape pressed twice, or Alt with a key that starts with ESC (rxvt)
    csi,
    ss3,
    linux_function,
    mouse_report,   // the three bytes of an X10 mouse report
    string,         // OSC, DCS, APC, PM and SOS, up to BEL or ST
    string_escape,  // ESC inside a string: ST, or a new sequence
  };
  void take(uint8_t byte, KeySink& sink);
  void finish_csi(uint8_t final_byte, KeySink& sink);
  void take_text(uint8_t byte, KeySink& sink);
  void key(uint8_t code, KeySink& sink) const;
  // The scan code with its modifiers, Alt added for a sequence after ESC ESC.
  uint8_t modified(uint8_t scan, int modifier) const;
  void extended(uint8_t scan, KeySink& sink) const;
  // A DCS string the terminal ended: its answer to a question, when it is one.
  void take_report();

  State state_ = State::ground;
  std::string params_;
  int mouse_bytes_left_ = 0;
  bool alt_ = false;  // the sequence being read came after ESC ESC
  bool pasting_ = false;
  int64_t started_us_ = 0;
  Utf8Decoder utf8_;
  bool in_dcs_ = false;  // the string being read is a DCS, kept in report_
  std::string report_;
  std::optional<int> cursor_style_;
};

}  // namespace con
