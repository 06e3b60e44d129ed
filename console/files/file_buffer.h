// A host file descriptor with one buffer, for byte files, the standard streams and the printer.
// An interrupted host call is tried again, but never past a stop the user asked for: a call
// that waits on a pipe, a device or a terminal notices Ctrl-C and the termination signals
// through the run's HostWaits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace con {

class FileBuffer {
 public:
  FileBuffer() = default;
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;
  ~FileBuffer();

  // Takes the descriptor; `owned` ones are closed by close().
  void attach(int fd, bool owned);
  // For a descriptor open for writing only: nothing is there to read.
  void start_writing() { writing_ = true; }
  int fd() const { return fd_; }

  bool has_unread() const { return pos_ < len_; }
  uint8_t take_unread() { return data_[pos_++]; }
  // Every unread byte, taken as read; valid until the next call on the buffer.
  std::span<const uint8_t> take_all_unread() {
    std::span<const uint8_t> unread(data_.data() + pos_, len_ - pos_);
    pos_ = len_;
    return unread;
  }

  // Each returns 0 or the host's errno; get() returns -1 at the end of the data.
  int get(uint8_t& byte) {
    if (pos_ < len_) {
      byte = data_[pos_++];
      return 0;
    }
    return get_slow(byte);
  }
  int put(uint8_t byte) { return put_buffered(byte) ? 0 : put_slow(byte); }
  // Takes the byte when the buffer is already writing and has room: no host call, no failure.
  bool put_buffered(uint8_t byte) {
    if (!writing_ || pending_ == data_.size()) return false;
    data_[pending_++] = byte;
    return true;
  }
  int put(const void* bytes, size_t count);
  // True at the end of the data; `error` gets the host's errno of a failed read.
  bool at_end(int& error) {
    error = 0;
    return pos_ < len_ ? false : at_end_slow(error);
  }
  // Writes what waits, however long the host takes; a stop asked for meanwhile is thrown.
  int flush();
  // Writes what the host takes without waiting, and drops the rest (EAGAIN); never throws.
  int flush_now();
  // For a stop on its way: flush() when `may_wait`, ending as flush_now() with EINTR if a stop
  // is asked for meanwhile; flush_now() otherwise. Never throws.
  int flush_bytes(bool may_wait);
  // Flushes, then closes an owned descriptor or lets a borrowed one go.
  int close();
  // Closes after flush_now(), for a run that is stopping; never throws.
  int close_now();
  // Writes what is buffered with nothing but write(2): safe inside a signal handler.
  void emergency_flush();

 private:
  int get_slow(uint8_t& byte);
  bool at_end_slow(int& error);
  int put_slow(uint8_t byte);
  int fill();
  int write_pending(bool may_wait);
  int release();
  // Closes once the bytes are flushed; the flush's failure, if any, is the one reported.
  int close_after(int flushed);

  static constexpr size_t kBufferSize = 1 << 16;
  // Reading: bytes pos_ to len_ are unread. Writing: the first pending_ bytes wait for the host.
  // Only one of the two is ever in use.
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
  size_t len_ = 0;
  size_t pending_ = 0;
  size_t sent_ = 0;  // of the pending bytes, those the host has already taken
  bool writing_ = false;
  bool may_block_ = false;  // a pipe, a device or a terminal, not a disk file
  bool owned_ = false;
  int fd_ = -1;
};

// open(2), tried again when a signal interrupts it (a named pipe waits there for its other end),
// but a stop asked for meanwhile is thrown.
int open_host(const char* path, int flags, unsigned mode = 0);

}  // namespace con
