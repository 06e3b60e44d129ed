// A printer command that starts with ESC, recognised byte by byte so that none of it is printed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lpt2pdf {

constexpr uint8_t kEscape = 27;

// One command: ESC and one character from '0' to '~' (parameter alone); or one parameter of
// ESC, a parameterised character from '!' to '/', an optional group character from '`' to '~',
// then values (sign, digits, point) each ended by a parameter character, lower case while more
// follow and upper case at the end. Each parameter is a command of its own.
struct PrinterCommand {
  char parameterised = 0;  // 0 for a two-character command
  char group = 0;          // 0 when there is none
  char parameter = 0;      // in upper case
  double value = 0;
  bool has_value = false;  // digits were given
  bool relative = false;   // a sign was given: a move from where the cursor stands

  bool is(char parameterised_character, char group_character, char parameter_character) const {
    return parameterised == parameterised_character && group == group_character &&
           parameter == parameter_character;
  }
};

class EscapeSequence {
 public:
  enum class Step {
    kNotPart,  // the byte ends the command and is the printer's to take as usual
    kTaken,
    kCommand,  // a command is complete: command()
    kData,     // the data the command asked for is complete: data()
  };

  bool active() const { return state_ != State::kIdle; }
  void start() { state_ = State::kAfterEscape; }
  Step take(uint8_t byte);
  const PrinterCommand& command() const { return command_; }
  // Said on a command: the next `length` bytes are its data, not commands. They come whole
  // from data() when `kept`, else they are only skipped.
  void expect_data(int length, bool kept);
  std::span<const uint8_t> data() const { return data_; }
  // Ends what was started: the printer drops a command cut short by a reset.
  void cancel() { state_ = State::kIdle; }

 private:
  enum class State { kIdle, kAfterEscape, kGroup, kValue, kData };
  void start_value();
  Step take_value(uint8_t byte);
  Step take_data(uint8_t byte);

  State state_ = State::kIdle;
  PrinterCommand command_;
  bool continues_ = false;    // the last parameter was lower case: more follow
  bool value_ended_ = false;  // the next byte starts the next parameter
  bool in_fraction_ = false;
  double fraction_scale_ = 1;
  bool negative_ = false;
  int data_left_ = 0;
  bool data_kept_ = false;
  std::vector<uint8_t> data_;
};

}  // namespace lpt2pdf
