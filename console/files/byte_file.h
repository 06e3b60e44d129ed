// Byte files: host files of one-byte records, or the standard streams for an empty name.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console/files/file_buffer.h"

namespace con {

// A file of one-byte records; an empty name is the standard input (reset) or output (rewrite).
struct ByteFile {
  ByteFile() = default;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;
  ~ByteFile();

  std::string name;       // code page bytes, used whole
  std::string host_name;  // the name as the host spells it
  bool assigned = false;
  bool open = false;
  bool standard = false;   // bound to a standard stream, which stays open
  bool console = false;    // the standard stream of a screen program: keyboard and screen
  bool read_only = false;  // opened by reset_file on a file that cannot be written
  uint8_t byte_read = 0;   // read_bytes's one byte when none waits in the buffer
  FileBuffer own;
  FileBuffer* io = nullptr;  // while open and not the console
};

void assign_file(ByteFile& f, std::string_view name);
void reset_file(ByteFile& f);    // opens an existing file for reading and writing
void rewrite_file(ByteFile& f);  // creates or empties it for writing
void close_file(ByteFile& f);

namespace detail {
uint8_t read_byte_unbuffered(ByteFile& f);
bool eof_unbuffered(ByteFile& f);
void write_byte_unbuffered(ByteFile& f, uint8_t byte);
}  // namespace detail

// A byte that fits in the buffer of a file being written costs no call.
inline void write_byte(ByteFile& f, uint8_t byte) {
  if (!f.io || !f.io->put_buffered(byte)) detail::write_byte_unbuffered(f, byte);
}

// The next byte; a byte already in the buffer costs no call.
inline uint8_t read_byte(ByteFile& f) {
  return f.io && f.io->has_unread() ? f.io->take_unread() : detail::read_byte_unbuffered(f);
}
// The bytes read_byte would give next, as many as are at hand, each taken as read; at least one
// when eof(f) is false. Valid until the next operation on `f`.
inline std::span<const uint8_t> read_bytes(ByteFile& f) {
  if (f.io && f.io->has_unread()) return f.io->take_all_unread();
  f.byte_read = detail::read_byte_unbuffered(f);
  return {&f.byte_read, 1};
}

// True when no byte is left.
inline bool eof(ByteFile& f) {
  return f.io && f.io->has_unread() ? false : detail::eof_unbuffered(f);
}

// Hands the bytes of the open disk file `f`, from its start, to `take` a piece at a time until
// the end or until `take` returns false, and leaves what read_byte reads next as it was. False
// when `f` is no disk file (the console, a standard stream, a pipe, a device) or the host cannot
// read it so; read_byte meets a fault of the host itself.
bool scan_file(const ByteFile& f, const std::function<bool(std::span<const uint8_t>)>& take);

// While off, a failing operation leaves its code for io_result instead of stopping.
void set_io_checks(bool on);
int io_result();

}  // namespace con
