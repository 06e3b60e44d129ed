#include "console/keys/keys.h"

#include <algorithm>

namespace con {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBel = 0x07;
constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kNul = 0x00;
constexpr int kPasteStart = 200;  // "CSI 200 ~" and "CSI 201 ~" frame a bracketed paste
constexpr int kPasteEnd = 201;
constexpr int kLargestNumber = 9999;
constexpr int kMouseReportBytes = 3;   // button, column, row after "ESC [ M"
constexpr size_t kLongestReport = 32;  // of a DCS string kept: an answer is short

// The modifier bits of xterm's "CSI 1 ; m" forms, m being one more than their sum.
constexpr int kAltBits = 2 | 8;  // Alt, or Meta
constexpr int kCtrlBit = 4;

// The scan code of a key with Ctrl or Alt held, as the PC gives it (Alt first, as its keyboard
// handler looks); Shift, and a key the PC gives no other code, stays as it is.
uint8_t with_modifiers(uint8_t scan, int modifier) {
  const int bits = modifier - 1;
  struct Modified {
    uint8_t plain, ctrl, alt;
  };
  static constexpr Modified kModified[] = {
      {kScanUp, 141, 152},     {kScanDown, 145, 160},     {kScanLeft, 115, 155},
      {kScanRight, 116, 157},  {kScanHome, 119, 151},     {kScanEnd, 117, 159},
      {kScanPageUp, 132, 153}, {kScanPageDown, 118, 161},
  };
  if (bits <= 0) return scan;
  for (const Modified& m : kModified) {
    if (m.plain != scan) continue;
    if (bits & kAltBits) return m.alt;
    if (bits & kCtrlBit) return m.ctrl;
  }
  return scan;
}

// The key named by the final letter of a CSI or SS3 sequence, or 0.
uint8_t letter_key(uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return kScanUp;
    case 'B': return kScanDown;
    case 'C': return kScanRight;
    case 'D': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    case 'P': return kScanF1;
    case 'Q': return kScanF1 + 1;
    case 'R': return kScanF1 + 2;
    case 'S': return kScanF1 + 3;
    default: return 0;
  }
}

// rxvt's arrows with Shift ("CSI a" to "CSI d") and with Ctrl ("SS3 a" to "SS3 d").
uint8_t rxvt_arrow(uint8_t final_byte) {
  return final_byte >= 'a' && final_byte <= 'd' ? letter_key(final_byte - 'a' + 'A') : 0;
}

// The key named by the number of a "CSI n ~" sequence, or 0.
uint8_t tilde_key(int number) {
  switch (number) {
    case 1:
    case 7: return kScanHome;
    case 2: return kScanInsert;
    case 3: return kScanDelete;
    case 4:
    case 8: return kScanEnd;
    case 5: return kScanPageUp;
    case 6: return kScanPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<uint8_t>(kScanF1 + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return static_cast<uint8_t>(kScanF6 + number - 17);
    default: return 0;
  }
}

// The numbers of "n ; m": the key's number (0 when absent) and the modifier (1 when absent).
struct Numbers {
  int number = 0;
  int modifier = 1;
  bool valid = true;
};

Numbers numbers_of(const std::string& params) {
  Numbers n;
  int field = 0;
  int value = 0;
  bool digits = false;
  auto close_field = [&] {
    if (field == 0) n.number = value;
    if (field == 1 && digits) n.modifier = value;
    value = 0;
    digits = false;
  };
  for (char ch : params) {
    if (ch == ';') {
      close_field();
      ++field;
    } else if (ch >= '0' && ch <= '9') {
      value = value * 10 + (ch - '0');
      digits = true;
      if (value > kLargestNumber) n.valid = false;
    } else {
      n.valid = false;
    }
    if (!n.valid) return n;
  }
  close_field();
  return n;
}

}  // namespace

void TypeAhead::push(uint8_t code, bool pasted) {
  if (scan_next_) {
    scan_next_ = false;
    if (!scan_dropped_) codes_.push_back(code);
    return;
  }
  const bool drop = !pasted && keys_ >= kTypedAhead;
  if (code == 0) {
    scan_next_ = true;
    scan_dropped_ = drop;
  }
  if (drop) return;
  codes_.push_back(code);
  ++keys_;
}

void TypeAhead::pop() {
  const uint8_t code = codes_.front();
  codes_.pop_front();
  if (front_is_scan_) {
    front_is_scan_ = false;
    --keys_;
  } else if (code == 0) {
    front_is_scan_ = true;  // the key keeps its place until its scan code is taken
  } else {
    --keys_;
  }
}

void KeyDecoder::feed(std::string_view bytes, int64_t now_us, KeySink& sink) {
  expire(now_us, sink);
  for (char ch : bytes) {
    if (state_ == State::ground && !utf8_.in_sequence()) started_us_ = now_us;
    take(static_cast<uint8_t>(ch), sink);
  }
}

void KeyDecoder::expire(int64_t now_us, KeySink& sink) {
  std::optional<int64_t> due = deadline();
  if (!due || now_us < *due) return;
  if (state_ == State::escape || state_ == State::escape_twice) key(kEsc, sink);
  if (state_ == State::escape_twice) key(kEsc, sink);
  state_ = State::ground;  // an unfinished sequence is dropped whole
  utf8_.reset();
}

std::optional<int64_t> KeyDecoder::deadline() const {
  if (state_ == State::ground && !utf8_.in_sequence()) return std::nullopt;
  return started_us_ + kEscapeWaitUs;
}

void KeyDecoder::key(uint8_t code, KeySink& sink) const {
  if (pasting_) {
    sink.push_pasted_key(code);
  } else {
    sink.push_key(code);
  }
}

uint8_t KeyDecoder::modified(uint8_t scan, int modifier) const {
  if (!alt_) return with_modifiers(scan, modifier);
  return with_modifiers(scan, ((std::max(modifier, 1) - 1) | kAltBits) + 1);
}

void KeyDecoder::extended(uint8_t scan, KeySink& sink) const {
  key(0, sink);
  key(scan, sink);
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
      params_.clear();
      alt_ = false;
      if (byte == '[') {
        state_ = State::csi;
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
        state_ = State::string;  // OSC, DCS, APC, PM or SOS: the terminal's, never a key
        in_dcs_ = byte == 'P';
        report_.clear();
      } else if (byte == kEsc) {
        state_ = State::escape_twice;
      } else {
        // Escape and a key typed soon after, as a multiplexer sends them, or Alt with the key,
        // which no terminal tells apart: the key typed is never lost, so both are keys.
        key(kEsc, sink);
        state_ = State::ground;
        take(byte, sink);
      }
      return;
    case State::escape_twice:
      if (byte == '[' || byte == 'O') {
        state_ = State::escape;  // Alt with the key of the sequence
        take(byte, sink);
        alt_ = true;
      } else {
        key(kEsc, sink);  // the first ESC was a key of its own; the second starts anew
        state_ = State::escape;
        take(byte, sink);
      }
      return;
    case State::csi:
      if (byte == '$' && !params_.empty() && numbers_of(params_).valid) {
        state_ = State::ground;  // rxvt's keys with Shift end so
        finish_csi(byte, sink);
      } else if (byte >= 0x20 && byte <= 0x3F) {
        params_ += static_cast<char>(byte);
      } else if (byte == kEsc) {
        state_ = State::escape;  // a sequence cut short: dropped, and a new one begins
      } else if (byte == '[' && params_.empty()) {
        state_ = State::linux_function;
      } else if (byte == 'M' && params_.empty()) {
        state_ = State::mouse_report;
        mouse_bytes_left_ = kMouseReportBytes;
      } else {
        state_ = State::ground;
        if (byte >= 0x40 && byte <= 0x7E) finish_csi(byte, sink);
      }
      return;
    case State::ss3:
      if (byte >= 0x20 && byte <= 0x3F) {
        params_ += static_cast<char>(byte);
        return;
      }
      state_ = State::ground;
      if (uint8_t scan = letter_key(byte)) {
        // "SS3 5 A" and "SS3 1 ; 5 A": the modifier is the last number
        const Numbers n = numbers_of(params_);
        if (n.valid) extended(modified(scan, n.modifier > 1 ? n.modifier : n.number), sink);
      } else if (uint8_t arrow = rxvt_arrow(byte)) {
        extended(modified(arrow, 1 + kCtrlBit), sink);
      }
      return;
    case State::linux_function:
      state_ = State::ground;
      if (byte >= 'A' && byte <= 'E') extended(static_cast<uint8_t>(kScanF1 + byte - 'A'), sink);
      return;
    case State::mouse_report:
      if (--mouse_bytes_left_ == 0) state_ = State::ground;
      return;
    case State::string:
      if (byte == kBel) state_ = State::ground;
      if (byte == kEsc) state_ = State::string_escape;
      if (in_dcs_ && byte != kEsc && report_.size() < kLongestReport)
        report_ += static_cast<char>(byte);
      return;
    case State::string_escape:
      if (byte == '\\') {
        state_ = State::ground;  // ST ends the string
        if (in_dcs_) take_report();
      } else {
        state_ = State::escape;  // the string was cut short; this ESC starts a sequence
        take(byte, sink);
      }
      return;
  }
}

void KeyDecoder::take_report() {
  // DECRQSS's answer for the cursor style: "1 $ r", the style's number, " q".
  constexpr std::string_view kValidSetting = "1$r";
  constexpr std::string_view kCursorStyle = " q";
  std::string_view report = report_;
  if (!report.starts_with(kValidSetting) || !report.ends_with(kCursorStyle)) return;
  report = report.substr(kValidSetting.size(),
                         report.size() - kValidSetting.size() - kCursorStyle.size());
  if (report.empty() || report.size() > 2) return;
  int style = 0;
  for (char ch : report) {
    if (ch < '0' || ch > '9') return;
    style = style * 10 + (ch - '0');
  }
  cursor_style_ = style;
}

void KeyDecoder::finish_csi(uint8_t final_byte, KeySink& sink) {
  const Numbers n = numbers_of(params_);
  if (!n.valid) return;  // private sequences (mouse, focus: "<=>?"), anything but "n ; m"
  switch (final_byte) {
    case '~':
      if (n.number == kPasteStart || n.number == kPasteEnd) {
        pasting_ = n.number == kPasteStart;
      } else if (uint8_t scan = tilde_key(n.number)) {
        extended(modified(scan, n.modifier), sink);
      }
      return;
    case '^':  // rxvt: with Ctrl
    case '@':  // rxvt: with Ctrl and Shift
      if (uint8_t scan = tilde_key(n.number)) extended(modified(scan, 1 + kCtrlBit), sink);
      return;
    case '$':  // rxvt: with Shift
      if (uint8_t scan = tilde_key(n.number)) extended(modified(scan, 1), sink);
      return;
    case 'P':  // st's Delete; with numbers, xterm's F1 with modifiers
      extended(params_.empty() ? kScanDelete : kScanF1, sink);
      return;
    case 'h':  // st's Insert, "CSI 4 h"
      if (params_ == "4") extended(kScanInsert, sink);
      return;
    default:
      if (uint8_t scan = letter_key(final_byte)) {
        extended(modified(scan, n.modifier), sink);
      } else if (uint8_t arrow = rxvt_arrow(final_byte)) {
        extended(modified(arrow, 1), sink);
      }
  }
}

void KeyDecoder::take_text(uint8_t byte, KeySink& sink) {
  utf8_.add(byte, [&](char32_t codepoint) {
    if (codepoint == kCtrlC) return sink.push_break();
    if (codepoint == kNul) return extended(kScanCtrlAt, sink);  // Ctrl-@ or Ctrl-Space, as the PC
    if (codepoint == kDelete) return key(kKeyBackspace, sink);
    int code = cp852_of(codepoint);  // a broken sequence has none and is dropped
    if (code >= 0) key(static_cast<uint8_t>(code), sink);
  });
}

}  // namespace con
