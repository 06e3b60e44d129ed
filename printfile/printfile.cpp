#include "printfile/printfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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
// UTF-8: the bytes that follow a lead byte are 10xxxxxx; C0 on leads two bytes, E0 on more.
constexpr uint8_t kFollowerMask = 0xC0;
constexpr uint8_t kFollowerBits = 0x80;
constexpr uint8_t kTwoByteLead = 0xC0;
constexpr uint8_t kThreeByteLead = 0xE0;
// The most one step writes: a word of eight bytes; a letter writes three at most (a blank, a
// carriage return and the letter, or the letter and a line end).
constexpr size_t kMostBytesOfAStep = 8;

// The gathered bytes to the printer. Out of line, it takes them by value, so that the place stays
// in registers.
void hand_on(Printer& printer, const uint8_t* bytes, size_t count) {
  write_text(printer, {reinterpret_cast<const char*>(bytes), count});
}

// The gathered bytes to the printer once another step might not fit beside them.
[[gnu::always_inline]] inline void hand_on_when_full(Printer& printer, const uint8_t* bytes,
                                                     size_t& count) {
  if (count > kGatheredBytes - kMostBytesOfAStep) {
    hand_on(printer, bytes, count);
    count = 0;
  }
}

// One letter of the file, as its printer code; or, with `starts_a_letter` 0, a later byte of a
// letter already printed, which adds nothing (its code is 0). Both run the same steps,
// so that text of one- and two-byte letters mixed costs no guess at each byte. A line feed of its
// own goes with a carriage return, since a printer keeps its column at a bare line feed.
// Inlined: a call a letter would cost much of a print's time.
[[gnu::always_inline]] inline void print_letter(PrintPlace& place, Printer& printer, uint8_t code,
                                                unsigned starts_a_letter = 1) {
  if (place.print_column == kLineStart && starts_a_letter) place.bytes[place.count++] = ' ';
  if (code == kLineFeed && !place.after_carriage_return)
    place.bytes[place.count++] = kCarriageReturn;
  place.bytes[place.count] = code;
  place.count += starts_a_letter;
  place.after_carriage_return = code == kCarriageReturn;
  place.print_column += starts_a_letter;
  if (code == kLineFeed) place.print_column = kLineStart;
  if (place.print_column == kPastLineEnd) {
    place.bytes[place.count++] = kCarriageReturn;
    place.bytes[place.count++] = kLineFeed;
    place.print_column = kLineStart;
  }
  hand_on_when_full(printer, place.bytes, place.count);
}

constexpr size_t kWord = sizeof(uint64_t);

constexpr uint64_t kEach = 0x0101010101010101u;
constexpr uint64_t kHighBits = kEach * 0x80;

// The eight bytes at `bytes`, the first of them in the lowest bits.
uint64_t word_at(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The top bit of each byte below a blank: a control byte, which print_letter acts on.
uint64_t control_bytes(uint64_t word) {
  return (word - kEach * 0x20) & ~word & kHighBits;
}

// The top bit of each byte from E0 on, which leads a letter of three bytes or more.
uint64_t long_leads(uint64_t word) {
  return word & (word << 1) & (word << 2) & kHighBits;
}

// How many bytes of a word come before the first one `stops` marks with its top bit.
size_t bytes_before(uint64_t stops) {
  return stops == 0 ? kWord : static_cast<size_t>(std::countr_zero(stops)) / 8;
}

// The plain bytes of a code page file from `i` on, eight looked at a time, as long as they come
// within the printed line: no control byte, so no question to ask of each; where they end. The
// place is kept in locals meanwhile, so that it stays in registers.
[[gnu::always_inline]] inline size_t print_plain_code_page_bytes(PrintPlace& place,
                                                                 Printer& printer,
                                                                 std::span<const uint8_t> piece,
                                                                 size_t i) {
  const uint8_t* const text = piece.data();
  uint8_t* const bytes = place.bytes;
  size_t count = place.count;
  int column = place.print_column;
  const size_t start = i;
  while (i + kWord <= piece.size() && column > kLineStart) {
    const size_t plain = std::min(bytes_before(control_bytes(word_at(text + i))),
                                  static_cast<size_t>(kPastLineEnd - 1 - column));
    for (size_t k = 0; k < plain; ++k) bytes[count + k] = to_printer_code(text[i + k]);
    count += plain;
    column += static_cast<int>(plain);
    i += plain;
    hand_on_when_full(printer, bytes, count);
    if (plain < kWord) break;
  }
  if (i != start) place.after_carriage_return = false;
  place.count = count;
  place.print_column = static_cast<int16_t>(column);
  return i;
}

// A byte of the host's text through `letters`, and what it finishes printed: nothing, a letter, or
// a broken one and the byte's own. Taken and given back by value, the place stays in registers
// in the caller.
PrintPlace print_decoded(PrintPlace place, Printer& printer, Utf8Decoder& letters, uint8_t byte) {
  std::array<char32_t, 2> finished;
  size_t count = 0;
  letters.add(byte, [&](char32_t letter) { finished[count++] = letter; });
  for (size_t k = 0; k < count; ++k) {
    print_letter(place, printer, printer_code_of_letter(finished[k]));
  }
  return place;
}

// The plain bytes of the host's text from `i` on, as print_plain_code_page_bytes takes a code
// page file's: no control byte and no letter longer than two bytes. Each byte is looked up with
// the one after it; a follower adds nothing.
[[gnu::always_inline]] inline size_t print_plain_bytes(PrintPlace& place, Printer& printer,
                                                       std::span<const uint8_t> piece, size_t i) {
  const uint8_t* const text = piece.data();
  uint8_t* const bytes = place.bytes;
  size_t count = place.count;
  int column = place.print_column;
  const size_t start = i;
  while (i + kWord < piece.size() && column > kLineStart) {
    const uint64_t word = word_at(text + i);
    // A letter takes a byte or two, so as many letters as bytes fit on the line at most.
    const size_t plain = std::min(bytes_before(control_bytes(word) | long_leads(word)),
                                  static_cast<size_t>(kPastLineEnd - 1 - column));
    for (size_t k = 0; k < plain; ++k, ++i) {
      const unsigned starts_a_letter = (text[i] & kFollowerMask) != kFollowerBits;
      bytes[count] = host_letter_code(text[i], text[i + 1]);
      count += starts_a_letter;
      column += starts_a_letter;
    }
    hand_on_when_full(printer, bytes, count);
    if (plain < kWord) break;
  }
  if (i != start) place.after_carriage_return = false;
  place.count = count;
  place.print_column = static_cast<int16_t>(column);
  return i;
}

// A piece of a file of the host's text. Letters of one and two bytes, nearly all there are, are
// taken a byte at a time, each byte with the one after it; a longer letter, and one that the
// piece's end cuts, goes through `letters`, which carries it on into the next piece. The place
// is a copy for the piece, so that it stays in registers.
PrintPlace print_host_text(PrintPlace place, Printer& printer, Utf8Decoder& letters,
                           std::span<const uint8_t> piece) {
  auto decode = [&](uint8_t byte) { place = print_decoded(place, printer, letters, byte); };
  const size_t size = piece.size();
  size_t i = 0;
  while (i < size && letters.in_sequence()) decode(piece[i++]);
  for (; i < size; ++i) {
    i = print_plain_bytes(place, printer, piece, i);
    if (i == size) break;
    const uint8_t byte = piece[i];
    if (byte >= kThreeByteLead || (byte >= kTwoByteLead && i + 1 == size)) {
      decode(byte);
      while (letters.in_sequence() && i + 1 < size) decode(piece[++i]);
      continue;
    }
    const unsigned starts_a_letter = (byte & kFollowerMask) != kFollowerBits;
    const uint8_t next = piece[std::min(i + 1, size - 1)];
    print_letter(place, printer, host_letter_code(byte, next), starts_a_letter);
  }
  return place;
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
  const bool host_text = holds_host_text(state.printed_file);
  std::array<uint8_t, kGatheredBytes> gathered;
  PrintPlace place{.bytes = gathered.data()};
  // A letter of the host's text may run on from one piece of the file into the next.
  Utf8Decoder letters;
  while (!eof(state.printed_file)) {
    const std::span<const uint8_t> piece = read_bytes(state.printed_file);
    if (host_text) {
      place = print_host_text(place, printer, letters, piece);
    } else {
      for (size_t i = 0; i < piece.size(); ++i) {
        i = print_plain_code_page_bytes(place, printer, piece, i);
        if (i < piece.size()) print_letter(place, printer, to_printer_code(piece[i]));
      }
    }
    hand_on(printer, place.bytes, place.count);  // before the file is read on, which may fail
    place.count = 0;
  }
  // A letter cut short by a file changed since it was found to be the host's text.
  letters.finish([&](char32_t) { print_letter(place, printer, '?'); });
  hand_on(printer, place.bytes, place.count);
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
