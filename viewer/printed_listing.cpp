// The hexadecimal listing on the printer, headed by the path as typed.
#include "console/console.h"
#include "console/files.h"
#include "viewer/viewer.h"

namespace viewer {
namespace {

void start_listing_line(con::Printer& printer, int16_t& values_on_line) {
  con::write_char(printer, ' ');
  values_on_line = 0;
}

}  // namespace

// No page breaks and no offsets: the paper is the printer's business. An empty file prints the
// header line and the one blank.
void print_hex_listing(Viewer& v) {
  con::Printer& printer = con::open_printer();
  con::write_text(printer, "File name: ");
  con::write_text(printer, v.file_path);
  con::write_line(printer);
  int16_t values_on_line;
  start_listing_line(printer, values_on_line);
  while (!con::eof(v.viewed_file)) {
    ++values_on_line;
    v.current_byte = con::read_byte(v.viewed_file);
    con::write_text(printer, HexValue(v.current_byte).text());
    if (values_on_line == kValuesPerLine) {
      con::write_line(printer);
      start_listing_line(printer, values_on_line);
    }
  }
  con::clear_screen();
}

}  // namespace viewer
