#include "lpt2pdf/printer.h"

#include <algorithm>

#include "lpt2pdf/roman8.h"

namespace lpt2pdf {
namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kDelete = 127;

// Codes past DEL and below the drawn upper half are control codes to the printer too.
bool prints_nothing(uint8_t byte) {
  return byte < kSpace || (byte >= kDelete && byte < kFirstUpperCode);
}

bool blank(char32_t character) {
  return character == kBlank || character == U'\u00A0' || character == 0;
}

}  // namespace

Printer::Printer(const Paper& paper, PageSink& sink)
    : paper_(paper), sink_(sink), lines_(static_cast<size_t>(paper.text_lines())) {}

void Printer::take(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) take(byte);
}

void Printer::take(uint8_t byte) {
  if (escape_.active() && escape_.take(byte)) return;
  if (prints_nothing(byte)) return take_control(byte);
  print(roman8_to_unicode(byte));
}

void Printer::take_control(uint8_t byte) {
  switch (byte) {
    case kCarriageReturn: column_ = 0; break;
    case kLineFeed: line_feed(); break;
    case kFormFeed: eject_page(); break;
    case kTab: move_right(kTabStop - column_ % kTabStop); break;
    case kBackspace: column_ = std::max(0, column_ - 1); break;
    case kEscape: escape_.start(); break;
    default: break;
  }
}

void Printer::print(char32_t character) {
  if (!blank(character) && column_ < kColumns) strike(character);
  move_right(1);
}

void Printer::strike(char32_t character) {
  std::vector<std::u32string>& layers = lines_[static_cast<size_t>(line_)].layers;
  auto free_layer = std::find_if(layers.begin(), layers.end(), [&](const std::u32string& layer) {
    return layer[static_cast<size_t>(column_)] == kBlank;
  });
  if (free_layer == layers.end()) {
    layers.emplace_back(kColumns, kBlank);
    free_layer = layers.end() - 1;
  }
  (*free_layer)[static_cast<size_t>(column_)] = character;
  struck_ = true;
}

void Printer::move_right(int columns) {
  column_ = std::min(kColumns, column_ + columns);
}

// The column is kept; past the last line of the text area the sheet comes out.
void Printer::line_feed() {
  if (++line_ == static_cast<int>(lines_.size())) eject_page();
}

// A form feed ejects the sheet even when nothing is struck on it, as the printer does.
// Each layer of a line is one run of text in the printer's font, blanks and all.
void Printer::eject_page() {
  Page page{paper_.width, paper_.height, 1, {}};
  for (size_t line = 0; line < lines_.size(); ++line) {
    for (std::u32string& layer : lines_[line].layers) {
      layer.erase(layer.find_last_not_of(kBlank) + 1);
      page.marks.push_back(TextRun{Paper::left(0), Paper::baseline(static_cast<int>(line)), Font{},
                                   std::move(layer)});
    }
    lines_[line].layers.clear();
  }
  sink_.print_page(page);
  line_ = 0;
  struck_ = false;
}

void Printer::end_of_input() {
  if (struck_) eject_page();
}

}  // namespace lpt2pdf
