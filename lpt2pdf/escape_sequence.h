// A printer command that starts with ESC, recognised byte by byte so that none of it is printed.
#pragma once

#include <cstdint>

namespace lpt2pdf {

constexpr uint8_t kEscape = 27;

// Two forms: ESC and one character from '0' to '~'; or ESC, a parameterised character from
// '!' to '/', an optional group character from '`' to '~', then values (digits, sign, point)
// each ended by a parameter character, lower case while more follow and upper case at the end.
// A command ended by 'W' is followed by as many bytes of data as its value says.
class EscapeSequence {
 public:
  bool active() const { return state_ != State::kIdle; }
  void start() { state_ = State::kAfterEscape; }
  // Takes the next byte while active; false when the byte is not part of the command, which
  // then ends, and the byte is the printer's to take as usual.
  bool take(uint8_t byte);

 private:
  enum class State { kIdle, kAfterEscape, kGroup, kValue, kData };
  void start_value();
  bool take_value(uint8_t byte);

  State state_ = State::kIdle;
  int32_t value_ = 0;
  bool in_fraction_ = false;
  int32_t data_left_ = 0;
};

}  // namespace lpt2pdf
