// A host file descriptor with one buffer, for byte files, the standard streams and the printer.
#pragma once

#include <cstddef>
#include <cstdint>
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
  bool attached() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  bool has_unread() const { return pos_ < len_; }
  uint8_t take_unread() { return data_[pos_++]; }

  // Each returns 0 or the host's errno; get() returns -1 at the end of the data.
  int get(uint8_t& byte) {
    if (pos_ < len_) {
      byte = data_[pos_++];
      return 0;
    }
    return get_slow(byte);
  }
  int put(uint8_t byte) {
    if (writing_ && pending_ < data_.size()) {
      data_[pending_++] = byte;
      return 0;
    }
    return put_slow(byte);
  }
  int put(const void* bytes, size_t count);
  // True at the end of the data; `error` gets the host's errno of a failed read.
  bool at_end(int& error) {
    error = 0;
    return pos_ < len_ ? false : at_end_slow(error);
  }
  int flush();
  // Flushes, then closes an owned descriptor or lets a borrowed one go.
  int close();
  // Writes what is buffered with nothing but write(2): safe inside a signal handler.
  void emergency_flush();

 private:
  int get_slow(uint8_t& byte);
  bool at_end_slow(int& error);
  int put_slow(uint8_t byte);
  int fill();

  static constexpr size_t kBufferSize = 1 << 16;
  // Reading: bytes pos_ to len_ are unread. Writing: the first pending_ bytes wait for the host.
  // Only one of the two is ever in use.
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
  size_t len_ = 0;
  size_t pending_ = 0;
  bool writing_ = false;
  bool owned_ = false;
  int fd_ = -1;
};

}  // namespace con
