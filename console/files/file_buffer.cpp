#include "console/files/file_buffer.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/base/stop_flags.h"
#include "console/files/host_waits.h"

namespace con {
namespace {

bool ready_now(int fd, short events) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, 0) != 0;  // an error, too, is for the call itself to report
}

void between_host_calls() {
  if (HostWaits* waits = host_waits()) waits->between_host_calls();
}

void interrupted() {
  if (HostWaits* waits = host_waits()) waits->host_call_interrupted();
}

void wait_for_host(int fd, short events) {
  if (HostWaits* waits = host_waits()) waits->wait_for_host(fd, events);
}

bool is_disk_file(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int open_host(const char* path, int flags, unsigned mode) {
  struct stat st;
  if (::stat(path, &st) == 0 && S_ISFIFO(st.st_mode)) {
    if (HostWaits* waits = host_waits()) waits->before_held_up_call();  // for its other end
  }
  for (;;) {
    int fd = ::open(path, flags, static_cast<mode_t>(mode));
    if (fd >= 0 || errno != EINTR) return fd;
    interrupted();
  }
}

FileBuffer::~FileBuffer() {
  close_now();
}

void FileBuffer::attach(int fd, bool owned) {
  close_now();
  fd_ = fd;
  owned_ = owned;
  pos_ = len_ = pending_ = sent_ = 0;
  writing_ = false;
  may_block_ = fd >= 0 && !is_disk_file(fd);
  if (data_.empty()) data_.resize(kBufferSize);
}

int FileBuffer::fill() {
  if (writing_) {
    if (int error = flush()) return error;
    writing_ = false;
  }
  pos_ = len_ = 0;
  between_host_calls();
  if (may_block_ && !ready_now(fd_, POLLIN)) wait_for_host(fd_, POLLIN);
  for (;;) {
    ssize_t n = ::read(fd_, data_.data(), data_.size());
    if (n >= 0) {
      len_ = static_cast<size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
    interrupted();
  }
}

int FileBuffer::get_slow(uint8_t& byte) {
  if (fd_ < 0) return EBADF;
  if (int error = fill()) return error;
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
    if (pos_ < len_) {
      // Unread input: move the host's position back to where the reader stands.
      if (::lseek(fd_, static_cast<off_t>(pos_) - static_cast<off_t>(len_), SEEK_CUR) < 0)
        return errno;
    }
    pos_ = len_ = 0;
    writing_ = true;
  }
  if (pending_ == data_.size()) {
    between_host_calls();
    if (int error = flush()) return error;
  }
  data_[pending_++] = byte;
  return 0;
}

int FileBuffer::put(const void* bytes, size_t count) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    // One byte the slow way when the buffer is full or not yet writing, then all that fit.
    if (int error = put(*p)) return error;
    ++p, --count;
    const size_t fitting = std::min(count, data_.size() - pending_);
    std::memcpy(data_.data() + pending_, p, fitting);
    pending_ += fitting;
    p += fitting, count -= fitting;
  }
  return 0;
}

// A disk file takes the bytes in one call. A pipe or a device is written when it can take
// them, at most PIPE_BUF at a time, so that no call blocks and a stop is noticed meanwhile.
int FileBuffer::write_pending(bool may_wait) {
  while (sent_ < pending_) {
    size_t count = pending_ - sent_;
    if (may_block_) {
      if (!ready_now(fd_, POLLOUT)) {
        if (!may_wait) break;
        wait_for_host(fd_, POLLOUT);
      }
      count = std::min<size_t>(count, PIPE_BUF);
    }
    ssize_t n = ::write(fd_, data_.data() + sent_, count);
    if (n < 0) {
      if (errno != EINTR) {
        int error = errno;
        sent_ = pending_ = 0;  // the bytes are lost to the host; do not report them twice
        return error;
      }
      if (may_wait) interrupted();
      continue;
    }
    sent_ += static_cast<size_t>(n);
  }
  const bool dropped = sent_ < pending_;
  sent_ = pending_ = 0;
  return dropped ? EAGAIN : 0;
}

int FileBuffer::flush() {
  if (!writing_ || fd_ < 0) return 0;
  return write_pending(true);
}

int FileBuffer::flush_now() {
  if (!writing_ || fd_ < 0) return 0;
  return write_pending(false);
}

int FileBuffer::flush_bytes(bool may_wait) {
  if (may_wait) {
    try {
      return flush();
    } catch (const ProgramStop&) {
      flush_now();  // a stop asked for while one is under way: the rest is left behind
      return EINTR;
    }
  }
  return flush_now();
}

int FileBuffer::release() {
  int error = 0;
  if (fd_ >= 0 && owned_ && ::close(fd_) != 0) error = errno;
  fd_ = -1;
  pos_ = len_ = pending_ = sent_ = 0;
  writing_ = false;
  return error;
}

int FileBuffer::close() {
  return fd_ < 0 ? 0 : close_after(flush());
}

int FileBuffer::close_now() {
  return fd_ < 0 ? 0 : close_after(flush_now());
}

int FileBuffer::close_after(int flushed) {
  int closing = release();
  return flushed != 0 ? flushed : closing;
}

void FileBuffer::emergency_flush() {
  if (!writing_ || fd_ < 0) return;
  while (sent_ < pending_) {
    ssize_t n = ::write(fd_, data_.data() + sent_, pending_ - sent_);
    if (n <= 0) return;
    sent_ += static_cast<size_t>(n);
  }
  sent_ = pending_ = 0;
}

}  // namespace con
