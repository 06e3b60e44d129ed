/*
 * Asks for a path, opens the file, waits for paper, copies the file to the printer byte by byte
 * and then offers another round or the exit. One PrintfileState carries the open file, the key
 * chosen and the print position through these steps. The printer is opened once, before the first
 * question, and serves every file of the run.
 */
#include "printfile/printfile.h"

#include "console/console.h"
#include "printfile/printer_codes.h"

namespace printfile {
namespace {

using namespace con;

constexpr int kTitleColumn = 25;
constexpr int kTitleRow = 7;
constexpr int kDateColumn = 30;
constexpr int kDateRow = 23;
constexpr int kMessageColumn = 10;
constexpr int kMessageRow = 10;
constexpr int kInputRow = 12;
constexpr uint8_t kNextFileKey = '1';
constexpr uint8_t kExitKey = '2';
constexpr uint8_t kLineFeed = 10;
constexpr int kBytesOnPrintedLine = 76;
constexpr int16_t kLineStart = 1;
// 1 + 76 = 77, the value print_column reaches after the 76th byte of a line.
constexpr int16_t kPastLineEnd = kLineStart + kBytesOnPrintedLine;

void show_title() {
  clear_screen();
  write_at(kTitleColumn, kTitleRow, "Nyomtató program"_cp852);
  write_at(kDateColumn, kDateRow, "2003.I."_cp852);
  flush_keys();
  read_key();
}

void ask_file_path(PrintfileState& state) {
  clear_screen();
  write_at(kMessageColumn, kMessageRow, "Írja be a file teljes elérési útvonalát"_cp852);
  goto_xy(kMessageColumn, kInputRow);
  state.file_path = read_line();
}

// The one open the program tests itself: a file that will not open asks for another path.
bool open_printed_file(PrintfileState& state) {
  assign_file(state.printed_file, state.file_path);
  // Checks are off just for the open, so that its failure is left for io_result to report.
  set_io_checks(false);
  reset_file(state.printed_file);
  int result = io_result();
  set_io_checks(true);
  if (result == 0) return true;
  clear_screen();
  write_at(kMessageColumn, kMessageRow, "A file nem létezik"_cp852);
  read_key();
  return false;
}

void ask_for_paper() {
  clear_screen();
  write_at(kMessageColumn, kInputRow, "Tegye be a lapot,és nyomjon ENTER-t"_cp852);
  read_key();
}

void show_loading() {
  clear_screen();
  write_at(kMessageColumn, kMessageRow, "A file betöltése a nyomtatóba."_cp852);
}

void next_file_menu(PrintfileState& state) {
  clear_screen();
  write_at(kMessageColumn, kMessageRow, "1:    A következő file nyomtatása."_cp852);
  write_at(kMessageColumn, kMessageRow + 1, "2:    kilépés"_cp852);
  do {
    state.menu_key = read_key();
  } while (state.menu_key != kNextFileKey && state.menu_key != kExitKey);
}

}  // namespace

// Needs an open printed_file and a printer already set in the state. An empty file sends nothing,
// not even the blank.
void print_file(PrintfileState& state) {
  TextFile& printer = *state.printer;
  state.print_column = kLineStart;
  while (!eof(state.printed_file)) {
    if (state.print_column == kLineStart) write_char(printer, ' ');
    state.current_byte = read_byte(state.printed_file);
    state.current_byte = to_printer_code(state.current_byte);
    write_char(printer, state.current_byte);
    ++state.print_column;
    // The test works on the translated byte because the table maps 10 to itself and no other byte
    // to 10. Since it comes before the length test, a line feed as the 76th byte resets the column
    // from 77 to 1 and no second line end follows.
    if (state.current_byte == kLineFeed) state.print_column = kLineStart;
    if (state.print_column == kPastLineEnd) {
      write_line(printer);
      state.print_column = kLineStart;
    }
  }
}

void printfile_main() {
  PrintfileState state;
  state.printer = &open_printer();
  show_title();
  for (;;) {
    // A failed open leads back to the question, so the steps below run only with an open file.
    do {
      ask_file_path(state);
    } while (!open_printed_file(state));
    ask_for_paper();
    show_loading();
    print_file(state);
    next_file_menu(state);
    if (state.menu_key == kExitKey) {
      clear_screen();
      close_file(state.printed_file);
      halt(0);
    }
    close_file(state.printed_file);
  }
}

}  // namespace printfile
