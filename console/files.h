// Byte files, the text streams (standard input and output, the printer) and the stops.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "file_buffer.h"

namespace con {

// Run-time error numbers.
enum IoError : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskRead = 100,
  kDiskWrite = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kInvalidNumber = 106,
  kPrinterNotReady = 152,
  kPrinterOutOfPaper = 159,
  kPrinterWriteFault = 160,
};

constexpr int kExitBreak = 255;

// A file of one-byte records; an empty name is the standard input (reset) or output (rewrite).
struct ByteFile {
  ByteFile() = default;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;
  ~ByteFile();

  std::string name;  // code page bytes, used whole
  bool assigned = false;
  bool open = false;
  bool standard = false;  // bound to a standard stream, which stays open
  bool console = false;   // the standard stream of a screen program: keyboard and screen
  FileBuffer own;
  FileBuffer* io = nullptr;  // while open and not the console
};

void assign_file(ByteFile& f, std::string_view name);
void reset_file(ByteFile& f);    // opens an existing file for reading
void rewrite_file(ByteFile& f);  // creates or empties it for writing
void write_byte(ByteFile& f, uint8_t byte);
void close_file(ByteFile& f);

namespace detail {
uint8_t read_byte_unbuffered(ByteFile& f);
bool eof_unbuffered(ByteFile& f);
}  // namespace detail

// The next byte; a byte already in the buffer costs no call.
inline uint8_t read_byte(ByteFile& f) {
  return f.io && f.io->has_unread() ? f.io->take_unread() : detail::read_byte_unbuffered(f);
}
// True when no byte is left.
inline bool eof(ByteFile& f) {
  return f.io && f.io->has_unread() ? false : detail::eof_unbuffered(f);
}

// While off, a failing operation leaves its code for io_result instead of stopping.
void set_io_checks(bool on);
int io_result();

// The printer stream "LPT1": raw bytes; a line end is 13 10.
struct TextFile;
TextFile& open_printer();
void write_text(TextFile& f, std::string_view text);
void write_char(TextFile& f, uint8_t byte);
void write_line(TextFile& f);

// Line input from the standard input: the console's line editor, or the plain stream.
std::string read_line();
int16_t read_int();

[[noreturn]] void halt(int code);
// "Runtime error NNN at XXXX:XXXX." and the code as exit code; `call` names the failing call.
[[noreturn]] void run_time_error(int code, uint16_t call = 0);

}  // namespace con
