// The three screen dumps, page by page, with a key between pages.
#include <cstdio>

#include "console/console.h"
#include "console/files.h"
#include "viewer/viewer.h"

namespace viewer {
namespace {

constexpr int kPauseRow = 24;  // a page is rows 1 to 23, or 2 to 24 for the hexadecimal dump

// Right-aligned in three columns, then a comma: four columns, 20 values a row.
void write_decimal_value(uint8_t byte) {
  char text[5];
  std::snprintf(text, sizeof text, "%3d,", byte);
  con::write_text(text);
}

// Shows every byte with `show_byte`, pausing as soon as the cursor reaches the pause row and once
// at the end. An empty file shows one empty page.
void show_in_pages(Viewer& v, void (*show_byte)(uint8_t)) {
  bool at_end = con::eof(v.viewed_file);
  while (!at_end) {
    v.current_byte = con::read_byte(v.viewed_file);
    show_byte(v.current_byte);
    at_end = con::eof(v.viewed_file);
    if (con::where_y() == kPauseRow && !at_end) page_pause(v);  // the last pause comes below
  }
  page_pause(v);
}

void start_hex_line(int16_t& values_on_line) {
  con::write_char(' ');
  values_on_line = 0;
}

}  // namespace

void page_pause(Viewer& v) {
  con::flush_keys();
  v.last_key = con::read_key();
  if (v.last_key == con::kKeyEscape) con::halt(0);
  con::clear_screen();
}

void show_decimal_dump(Viewer& v) {
  show_in_pages(v, write_decimal_value);
}

void show_character_dump(Viewer& v) {
  show_in_pages(v, con::write_char);  // control bytes act as on the screen
}

// A pause comes only after a full line on row 24; the line end after it leaves row 1 of every
// later page empty. An empty file shows the leading blank alone.
void show_hex_dump(Viewer& v) {
  int16_t values_on_line;
  start_hex_line(values_on_line);
  while (!con::eof(v.viewed_file)) {
    ++values_on_line;
    v.current_byte = con::read_byte(v.viewed_file);
    con::write_text(HexValue(v.current_byte).text());
    if (values_on_line == kValuesPerLine) {
      if (con::where_y() == kPauseRow) page_pause(v);
      con::write_line();
      start_hex_line(values_on_line);
    }
  }
  con::flush_keys();
  con::read_key();  // any key, ESC too, goes on
  con::clear_screen();
}

}  // namespace viewer
