#include "lpt2pdf/escape_sequence.h"

#include <algorithm>

namespace lpt2pdf {
namespace {

// The printer keeps a value within this bound, and so the length of a command's data.
constexpr int32_t kLargestValue = 32767;
constexpr uint8_t kDataCommand = 'W';

bool in(uint8_t byte, uint8_t first, uint8_t last) {
  return byte >= first && byte <= last;
}

bool two_character_command(uint8_t byte) {
  return in(byte, '0', '~');
}
bool parameterised_character(uint8_t byte) {
  return in(byte, '!', '/');
}
bool group_character(uint8_t byte) {
  return in(byte, '`', '~');
}
bool continuing_parameter(uint8_t byte) {
  return in(byte, '`', '~');
}
bool final_parameter(uint8_t byte) {
  return in(byte, '@', '^');
}

}  // namespace

bool EscapeSequence::take(uint8_t byte) {
  switch (state_) {
    case State::kIdle: return false;
    case State::kAfterEscape:
      if (byte == kEscape) return true;  // a new command starts here
      if (two_character_command(byte)) {
        state_ = State::kIdle;
        return true;
      }
      if (parameterised_character(byte)) {
        state_ = State::kGroup;
        start_value();
        return true;
      }
      state_ = State::kIdle;
      return false;
    case State::kGroup:
      state_ = State::kValue;
      if (group_character(byte)) return true;
      return take_value(byte);
    case State::kValue: return take_value(byte);
    case State::kData:
      if (--data_left_ == 0) state_ = State::kIdle;
      return true;
  }
  return false;
}

void EscapeSequence::start_value() {
  value_ = 0;
  in_fraction_ = false;
}

// Only the whole number of a value is kept: it is all a data length needs.
bool EscapeSequence::take_value(uint8_t byte) {
  if (in(byte, '0', '9')) {
    if (!in_fraction_) value_ = std::min(kLargestValue, value_ * 10 + (byte - '0'));
    return true;
  }
  if (byte == '.') {
    in_fraction_ = true;
    return true;
  }
  if (byte == '+' || byte == '-') return true;
  if (continuing_parameter(byte)) {
    start_value();
    return true;
  }
  if (final_parameter(byte)) {
    state_ = byte == kDataCommand && value_ > 0 ? State::kData : State::kIdle;
    data_left_ = value_;
    return true;
  }
  state_ = State::kIdle;
  return false;
}

}  // namespace lpt2pdf
