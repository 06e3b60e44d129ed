#include "keys.h"

namespace con {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kNul = 0x00;

// PC scan codes of the extended keys.
enum Scan : uint8_t {
  kCtrlAt = 3,
  kF1 = 59,
  kF6 = 64,
  kF10 = 68,
  kHome = 71,
  kUp = 72,
  kPageUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPageDown = 81,
  kInsert = 82,
  kDel = 83,
};

void extended(KeySink& sink, uint8_t scan) {
  sink.push_key(0);
  sink.push_key(scan);
}

// The key named by the final letter of a CSI or SS3 sequence, or 0.
uint8_t letter_key(uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF1 + 1;
    case 'R': return kF1 + 2;
    case 'S': return kF1 + 3;
    default: return 0;
  }
}

// The key named by the number of a "CSI n ~" sequence, or 0.
uint8_t tilde_key(int number) {
  switch (number) {
    case 1:
    case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDel;
    case 4:
    case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<uint8_t>(kF1 + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return static_cast<uint8_t>(kF6 + number - 17);
    default: return 0;
  }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, int64_t now_us, KeySink& sink) {
  expire(now_us, sink);
  for (char ch : bytes) {
    if (state_ == State::ground) started_us_ = now_us;
    take(static_cast<uint8_t>(ch), sink);
  }
}

void KeyDecoder::expire(int64_t now_us, KeySink& sink) {
  std::optional<int64_t> due = deadline();
  if (!due || now_us < *due) return;
  if (state_ == State::escape) sink.push_key(kEsc);
  state_ = State::ground;  // an unfinished sequence is dropped whole
  utf8_.reset();
}

std::optional<int64_t> KeyDecoder::deadline() const {
  if (state_ == State::ground && !utf8_.in_sequence()) return std::nullopt;
  return started_us_ + kEscapeWaitUs;
}

void KeyDecoder::take(uint8_t byte, KeySink& sink) {
  switch (state_) {
    case State::ground:
      if (byte == kEsc) {
        state_ = State::escape;
        utf8_.reset();  // a letter cut short by ESC is dropped
      } else {
        take_text(byte, sink);
      }
      return;
    case State::escape:
      if (byte == '[') {
        state_ = State::csi;
        params_.clear();
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else if (byte == kEsc) {
        sink.push_key(kEsc);  // the first ESC was a key of its own; this one starts anew
      } else {
        state_ = State::ground;  // Alt with a key: no PC key, dropped
      }
      return;
    case State::csi:
      if (byte >= 0x20 && byte <= 0x3F) {
        params_ += static_cast<char>(byte);
      } else if (byte == kEsc) {
        state_ = State::escape;  // a sequence cut short: dropped, and a new one begins
      } else if (byte == '[' && params_.empty()) {
        state_ = State::linux_function;
      } else {
        state_ = State::ground;
        if (byte >= 0x40 && byte <= 0x7E) finish_csi(byte, sink);
      }
      return;
    case State::ss3:
      if (byte >= 0x20 && byte <= 0x3F) return;  // modifiers: the key is the same
      state_ = State::ground;
      if (uint8_t scan = letter_key(byte)) extended(sink, scan);
      return;
    case State::linux_function:
      state_ = State::ground;
      if (byte >= 'A' && byte <= 'E') extended(sink, static_cast<uint8_t>(kF1 + byte - 'A'));
      return;
  }
}

void KeyDecoder::finish_csi(uint8_t final_byte, KeySink& sink) {
  // Private sequences (mouse, focus and the like) start with one of "<=>?".
  if (!params_.empty() && params_[0] >= '<' && params_[0] <= '?') return;
  if (final_byte == '~') {
    int number = 0;
    for (char ch : params_) {
      if (ch < '0' || ch > '9') break;
      number = number * 10 + (ch - '0');
      if (number > 99) return;
    }
    if (uint8_t scan = tilde_key(number)) extended(sink, scan);
    return;
  }
  if (uint8_t scan = letter_key(final_byte)) extended(sink, scan);
}

void KeyDecoder::take_text(uint8_t byte, KeySink& sink) {
  if (byte == kCtrlC) return sink.push_break();
  if (byte == kNul) return extended(sink, kCtrlAt);  // Ctrl-@ or Ctrl-Space, as the PC gives it
  if (byte == kDelete) return sink.push_key(8);
  char32_t codepoint;
  if (!utf8_.add(byte, codepoint)) return;
  int code = cp852_of(codepoint);
  if (code >= 0) sink.push_key(static_cast<uint8_t>(code));
}

}  // namespace con
