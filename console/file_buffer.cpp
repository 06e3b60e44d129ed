/*
 * Moves bytes between a host descriptor and one 64 KiB array that serves reading or writing, never
 * both at once. The header's inline calls work inside the array and drop to the slow versions here
 * when it is empty, full or in the other mode. Switching has a cost: fill() flushes pending output
 * first, and put_slow() seeks back over unread input.
 */
#include "file_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stop.h"

namespace con {

FileBuffer::~FileBuffer() {
  close();
}

void FileBuffer::attach(int fd, bool owned) {
  close();
  fd_ = fd;
  owned_ = owned;
  pos_ = len_ = pending_ = 0;
  writing_ = false;
  if (data_.empty()) data_.resize(kBufferSize);
}

int FileBuffer::fill() {
  if (writing_) {
    if (int error = flush()) return error;
    writing_ = false;
  }
  // Emptied before the read, so a failed one leaves no stale bytes to hand out.
  pos_ = len_ = 0;
  for (;;) {
    check_stop_signals();
    ssize_t n = ::read(fd_, data_.data(), data_.size());
    if (n >= 0) {
      len_ = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int FileBuffer::get_slow(uint8_t& byte) {
  if (fd_ < 0) return EBADF;
  if (int error = fill()) return error;
  // A read of zero bytes is the end; -1 cannot clash with an errno, which is positive.
  if (len_ == 0) return -1;
  byte = data_[pos_++];
  return 0;
}

bool FileBuffer::at_end_slow(int& error) {
  if (fd_ < 0 || writing_) return true;  // a file being written stands at its end
  error = fill();
  return error != 0 || len_ == 0;
}

int FileBuffer::put_slow(uint8_t byte) {
  if (fd_ < 0) return EBADF;
  if (!writing_) {
    // With 100 bytes read and 30 taken, the seek is 30 - 100 = -70, so writing starts at byte 30.
    if (pos_ < len_) {
      // Unread input: move the host's position back to where the reader stands.
      if (::lseek(fd_, static_cast<off_t>(pos_) - static_cast<off_t>(len_), SEEK_CUR) < 0)
        return errno;
    }
    pos_ = len_ = 0;
    writing_ = true;
  }
  if (pending_ == data_.size()) {
    check_stop_signals();  // a long write notices a termination signal
    if (int error = flush()) return error;
  }
  data_[pending_++] = byte;
  return 0;
}

int FileBuffer::put(const void* bytes, size_t count) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < count; ++i) {
    if (int error = put(p[i])) return error;
  }
  return 0;
}

int FileBuffer::flush() {
  if (!writing_ || fd_ < 0) return 0;
  // write() may take only part, so the loop resumes after the bytes already taken.
  size_t done = 0;
  while (done < pending_) {
    ssize_t n = ::write(fd_, data_.data() + done, pending_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      pending_ = 0;  // the bytes are lost to the host; do not report them twice
      return error;
    }
    done += static_cast<size_t>(n);
  }
  pending_ = 0;
  return 0;
}

int FileBuffer::close() {
  if (fd_ < 0) return 0;
  int error = flush();
  // The flush's error wins over a later one from closing.
  if (owned_ && ::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  pos_ = len_ = pending_ = 0;
  writing_ = false;
  return error;
}

void FileBuffer::emergency_flush() {
  if (!writing_ || fd_ < 0) return;
  size_t done = 0;
  while (done < pending_) {
    ssize_t n = ::write(fd_, data_.data() + done, pending_ - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
  pending_ = 0;
}

}  // namespace con
