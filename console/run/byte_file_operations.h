// The byte file operations of a run. A failing one stops the run with its run-time error, or,
// while the checks are off, leaves its number for io_result.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/files/byte_file.h"
#include "console/files/host_names.h"

namespace con {

void assign_file(ByteFile& f, std::string_view name);
// A name read from the input, opened as the host bytes it came in.
void assign_file(ByteFile& f, const FileName& name);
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

// While off, a failing operation leaves its code for io_result instead of stopping.
void set_io_checks(bool on);
int io_result();

}  // namespace con
