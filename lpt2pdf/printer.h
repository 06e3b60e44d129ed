// The printer's page model: bytes in, sheets of struck characters out, as a laser printer in its
// power-on state takes plain text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lpt2pdf/escape_sequence.h"
#include "lpt2pdf/page.h"
#include "lpt2pdf/paper.h"

namespace lpt2pdf {

constexpr int kColumns = 80;
constexpr int kTabStop = 8;
constexpr char32_t kBlank = U' ';

class Printer {
 public:
  Printer(const Paper& paper, PageSink& sink);
  void take(std::span<const uint8_t> bytes);
  // The sheet in progress comes out if anything is struck on it.
  void end_of_input();

 private:
  // For each line of the text area the characters struck on it, by column. The first
  // character struck in a cell is in the line's first layer, one struck over it in the next.
  struct Line {
    std::vector<std::u32string> layers;  // each kColumns long, kBlank where nothing is struck
  };

  void take(uint8_t byte);
  void take_control(uint8_t byte);
  void print(char32_t character);
  void strike(char32_t character);
  void move_right(int columns);
  void line_feed();
  void eject_page();

  Paper paper_;
  PageSink& sink_;
  std::vector<Line> lines_;
  EscapeSequence escape_;
  int line_ = 0;    // 0 at the top of the text area
  int column_ = 0;  // 0 at the left margin; kColumns at the right margin, where text is clipped
  bool struck_ = false;
};

}  // namespace lpt2pdf
