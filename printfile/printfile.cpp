#include "printfile/printfile.h"

#include <array>

#include "console/console.h"
#include "console/text/host_text.h"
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
constexpr uint8_t kCarriageReturn = 13;
constexpr int kBytesOnPrintedLine = 76;
constexpr int16_t kLineStart = 1;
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

// Where a print stands: the column of the printed line, the file's last letter, and the printer
// bytes gathered to be handed to the printer stream together (a call of the stream for every
// byte would cost most of a print's time). A local of the print, so that it stays in registers.
struct PrintPlace {
  int16_t print_column = kLineStart;   // 1 before a printed line's first letter
  bool after_carriage_return = false;  // the file's last letter was a carriage return
  uint8_t* bytes;                      // the gathered bytes, to be handed on
  size_t count = 0;
};

constexpr size_t kGatheredBytes = size_t{1} << 14;
constexpr size_t kMostBytesOfALetter = 3;  // a blank, a carriage return, the letter

void hand_on(PrintPlace& place, Printer& printer) {
  write_text(printer, {reinterpret_cast<const char*>(place.bytes), place.count});
  place.count = 0;
}

// One letter of the file, as its printer code. A line feed of its own goes with a carriage
// return, since a printer keeps its column at a bare line feed. Inlined: a call a letter would
// cost much of a print's time.
[[gnu::always_inline]] inline void print_letter(PrintPlace& place, Printer& printer, uint8_t code) {
  if (place.print_column == kLineStart) place.bytes[place.count++] = ' ';
  if (code == kLineFeed && !place.after_carriage_return)
    place.bytes[place.count++] = kCarriageReturn;
  place.bytes[place.count++] = code;
  place.after_carriage_return = code == kCarriageReturn;
  ++place.print_column;
  if (code == kLineFeed) place.print_column = kLineStart;
  if (place.print_column == kPastLineEnd) {
    place.bytes[place.count++] = kCarriageReturn;
    place.bytes[place.count++] = kLineFeed;
    place.print_column = kLineStart;
  }
  if (place.count > kGatheredBytes - kMostBytesOfALetter) hand_on(place, printer);
}

}  // namespace

bool holds_host_text(ByteFile& file) {
  HostTextCheck check;
  auto take = [&check](std::span<const uint8_t> piece) {
    check.add(piece);
    return !check.done();
  };
  return scan_file(file, take) && check.is_host_text();
}

void print_file(PrintfileState& state) {
  Printer& printer = *state.printer;
  state.host_text = holds_host_text(state.printed_file);
  const bool host_text = state.host_text;
  std::array<uint8_t, kGatheredBytes> gathered;
  PrintPlace place{.bytes = gathered.data()};
  // A letter of the host's text is done when its last byte is read.
  Utf8Decoder letters;
  auto print_host_letter = [&](char32_t letter) {
    print_letter(place, printer, printer_code_of_letter(letter));
  };
  while (!eof(state.printed_file)) {
    for (uint8_t current_byte : read_bytes(state.printed_file)) {
      if (host_text) {
        letters.add(current_byte, print_host_letter);
      } else {
        print_letter(place, printer, to_printer_code(current_byte));
      }
    }
    hand_on(place, printer);  // before the file is read on, which may fail
  }
  letters.finish(print_host_letter);  // a letter cut short by a file changed since the check
  hand_on(place, printer);
}

void printfile_main() {
  PrintfileState state;
  state.printer = &open_printer();
  show_title();
  for (;;) {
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
