/*
 * Takes printer commands apart one byte at a time, keeping its place in state_ between calls. The
 * answer to each byte says whether it was refused, taken, or completed a command or its data.
 * After kCommand the caller reads the command and, if data bytes follow it, calls expect_data
 * before handing on the next byte. Several parameters may share one prefix: after `&l` the bytes
 * `1o2A` give two commands, O with 1 and A with 2.
 */
#include "lpt2pdf/escape_sequence.h"

#include <algorithm>

namespace lpt2pdf {
namespace {

// The printer keeps a value within this bound, and so the length of a command's data.
constexpr double kLargestValue = 32767;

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
// The same range as a group character; only the position tells them apart, the group coming
// straight after the parameterised character.
bool continuing_parameter(uint8_t byte) {
  return in(byte, '`', '~');
}
bool final_parameter(uint8_t byte) {
  return in(byte, '@', '^');
}

}  // namespace

EscapeSequence::Step EscapeSequence::take(uint8_t byte) {
  switch (state_) {
    case State::kIdle: return Step::kNotPart;
    case State::kAfterEscape:
      if (byte == kEscape) return Step::kTaken;  // a new command starts here
      if (two_character_command(byte)) {
        state_ = State::kIdle;
        command_ = PrinterCommand{.parameter = static_cast<char>(byte)};
        return Step::kCommand;
      }
      if (parameterised_character(byte)) {
        state_ = State::kGroup;
        command_ = PrinterCommand{.parameterised = static_cast<char>(byte)};
        start_value();
        return Step::kTaken;
      }
      state_ = State::kIdle;
      return Step::kNotPart;
    case State::kGroup:
      // Set before take_value, which may change the state again. The group may be left out: in
      // `(8U` the 8 already belongs to the value.
      state_ = State::kValue;
      if (group_character(byte)) {
        command_.group = static_cast<char>(byte);
        return Step::kTaken;
      }
      return take_value(byte);
    case State::kValue: return take_value(byte);
    case State::kData: return take_data(byte);
  }
  return Step::kNotPart;
}

// Leaves the prefix and group alone, so that a further parameter of the same command inherits
// them.
void EscapeSequence::start_value() {
  value_ended_ = false;
  command_.value = 0;
  command_.has_value = false;
  command_.relative = false;
  in_fraction_ = false;
  fraction_scale_ = 1;
  negative_ = false;
}

EscapeSequence::Step EscapeSequence::take_value(uint8_t byte) {
  // Put off until now so that the caller could still read the last parameter's value.
  if (value_ended_) start_value();
  if (in(byte, '0', '9')) {
    const int digit = byte - '0';
    if (in_fraction_) {
      // Each further digit weighs a tenth of the one before: 1.25 is 1 + 2 * 0.1 + 5 * 0.01.
      fraction_scale_ /= 10;
      command_.value += digit * fraction_scale_;
    } else {
      // Held at the bound digit by digit, so a long run cannot grow: 99999 stops at 32767.
      command_.value = std::min(kLargestValue, command_.value * 10 + digit);
    }
    command_.has_value = true;
    return Step::kTaken;
  }
  if (byte == '.') {
    in_fraction_ = true;
    return Step::kTaken;
  }
  // A sign counts only once and before any digit; it also marks the value as relative. The minus
  // is applied when the parameter ends, so digits add up as positive.
  if ((byte == '+' || byte == '-') && !command_.has_value && !command_.relative) {
    command_.relative = true;
    negative_ = byte == '-';
    return Step::kTaken;
  }
  if (continuing_parameter(byte) || final_parameter(byte)) {
    continues_ = continuing_parameter(byte);
    // A continuing letter is stored as its final form, 32 lower: `l` becomes `L`. The caller thus
    // compares one letter for both.
    command_.parameter = static_cast<char>(continues_ ? byte - ('`' - '@') : byte);
    if (negative_) command_.value = -command_.value;
    // The command stays readable until the next parameter starts.
    value_ended_ = true;
    state_ = continues_ ? State::kValue : State::kIdle;
    return Step::kCommand;
  }
  state_ = State::kIdle;
  return Step::kNotPart;
}

// A length of 0 or less changes nothing, so the next byte is read as part of a command or refused
// as before.
void EscapeSequence::expect_data(int length, bool kept) {
  if (length <= 0) return;
  data_left_ = length;
  data_kept_ = kept;
  data_.clear();
  state_ = State::kData;
}

EscapeSequence::Step EscapeSequence::take_data(uint8_t byte) {
  if (data_kept_) data_.push_back(byte);
  // Counts the byte just taken: a length of 3 goes to 2, 1 and 0, and the third ends the data.
  // After it the command goes on if its parameter was a continuing one. Data not kept is skipped
  // without a kData.
  if (--data_left_ > 0) return Step::kTaken;
  state_ = continues_ ? State::kValue : State::kIdle;
  return data_kept_ ? Step::kData : Step::kTaken;
}

}  // namespace lpt2pdf
