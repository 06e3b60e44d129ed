#include "console/run/line_input.h"

#include <optional>
#include <string_view>

#include "console/base/io_error.h"
#include "console/run/console.h"
#include "console/run/runtime.h"
#include "console/run/stop.h"
#include "console/text/number_word.h"

namespace con {
namespace {

constexpr size_t kMaxLineKept = 255;
constexpr size_t kMaxLineTyped = 126;

// A line of the plain standard input, its text cut to what is kept; `host` the bytes that came
// (the text made UTF-8 when it was cut).
// The prompt before it is on the output first; a failure either way stops the run at once, naming
// `call`.
FileName read_stream_line(bool& at_end, uint16_t call) {
  Runtime& rt = runtime();
  if (rt.output.flush() != 0) run_time_error(kDiskWrite, kCallWriteText);
  std::string bytes;
  uint8_t byte;
  int result;
  while ((result = rt.input.get(byte)) == 0 && byte != '\n') bytes += static_cast<char>(byte);
  if (result > 0) run_time_error(kDiskRead, call);
  at_end = result != 0 && bytes.empty();
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  FileName line{to_cp852(bytes), std::move(bytes)};
  if (line.text.size() > kMaxLineKept) line = file_name(line.text.substr(0, kMaxLineKept));
  return line;
}

// The console's line editor: the typed line echoes at the cursor.
class LineEditor {
 public:
  std::string run() {
    start_column_ = where_x();
    start_row_ = where_y();
    for (;;) {
      uint8_t key = read_key();
      if (key == kKeyExtended) {
        read_key();  // both halves of an extended key are ignored
      } else if (key == kKeyEnter) {
        write_line();
        return line_;
      } else if (key == kKeyBackspace) {
        erase_last();
      } else if (key == kKeyEscape) {
        while (!line_.empty()) erase_last();
      } else if (printable(key) && line_.size() < kMaxLineTyped) {
        line_ += static_cast<char>(key);
        write_keeping_place(key);
      }
    }
  }

 private:
  static bool printable(uint8_t key) { return key >= 32 && key != 127; }

  void erase_last() {
    if (line_.empty()) return;
    line_.pop_back();
    int columns = runtime().screen.columns();
    int offset = start_column_ - 1 + static_cast<int>(line_.size());
    int column = offset % columns + 1;
    int row = start_row_ + offset / columns;
    goto_xy(column, row);
    if (write_keeping_place(' ')) --row;
    goto_xy(column, row);
  }

  // Writes at the cursor; true when the write scrolled the screen, which took the line up.
  bool write_keeping_place(uint8_t code) {
    const Screen& screen = runtime().screen;
    const bool scrolls = screen.cursor_column() == screen.columns() && screen.cursor_row() == kRows;
    write_char(code);
    if (scrolls) --start_row_;
    return scrolls;
  }

  std::string line_;
  int start_column_ = 1;
  int start_row_ = 1;
};

// The next line typed or read; none at the end of the input.
std::optional<FileName> next_input_line(uint16_t call) {
  if (runtime().has_screen()) return file_name(LineEditor().run());
  bool at_end;
  FileName line = read_stream_line(at_end, call);
  if (at_end) return std::nullopt;
  return line;
}

}  // namespace

std::string read_line() {
  return read_file_name().text;
}

FileName read_file_name() {
  return next_input_line(kCallReadLine).value_or(FileName{});
}

int16_t read_int() {
  for (;;) {
    std::optional<FileName> read = next_input_line(kCallReadInt);
    if (!read) return 0;
    const std::string* line = &read->text;
    size_t start = 0;
    while (start < line->size() && static_cast<uint8_t>((*line)[start]) <= ' ') ++start;
    if (start == line->size()) continue;  // a blank line: go on reading
    size_t end = start;
    while (end < line->size() && static_cast<uint8_t>((*line)[end]) > ' ') ++end;
    std::optional<int32_t> value =
        parse_integer(std::string_view(*line).substr(start, end - start));
    if (!value) run_time_error(kInvalidNumber, kCallReadInt);
    return static_cast<int16_t>(static_cast<uint16_t>(*value & 0xFFFF));
  }
}

}  // namespace con
