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
  bool attached() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Each returns 0 or the host's errno; get() returns -1 at the end of the data.
  int get(uint8_t& byte) {
    if (pos_ < len_) {
      byte = data_[pos_++];
      return 0;
    }
    return get_slow(byte);
  }
  int put(uint8_t byte) {
    if (writing_ && len_ < data_.size()) {
      data_[len_++] = byte;
      return 0;
    }
    return put_slow(byte);
  }
  int put(const void* bytes, size_t count);
  // True at the end of the data; `error` gets the host's errno of a failed read.
  bool at_end(int& error);
  int flush();
  // Flushes, then closes an owned descriptor or lets a borrowed one go.
  int close();
  // Writes what is buffered with nothing but write(2): safe inside a signal handler.
  void emergency_flush();

 private:
  int get_slow(uint8_t& byte);
  int put_slow(uint8_t byte);
  int fill();

  static constexpr size_t kBufferSize = 1 << 16;
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
  size_t len_ = 0;
  bool writing_ = false;
  bool owned_ = false;
  int fd_ = -1;
};

}  // namespace con
