/*
 * Gathers bytes in pending_ and writes them out once 256 KiB are waiting. The first write opens
 * the target, and the first failure stays in error_ and makes later writes fail at once. Call
 * close() to finish: the destructor does not write what is still pending.
 */
#include "lpt2pdf/output.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace lpt2pdf {
namespace {

constexpr size_t kWriteSize = 256 * 1024;

}  // namespace

Output::Output(std::string path) : path_(std::move(path)) {}

Output::~Output() {
  if (fd_ >= 0 && !path_.empty()) ::close(fd_);
}

bool Output::write(const unsigned char* data, size_t size) {
  if (!error_.empty()) return false;
  if (fd_ < 0 && !open()) return false;
  pending_.insert(pending_.end(), data, data + size);
  return pending_.size() < kWriteSize || flush();
}

bool Output::flush() {
  const unsigned char* data = pending_.data();
  size_t size = pending_.size();
  while (size > 0) {
    // A write may take only part of the data, so the loop goes on from where it stopped.
    ssize_t written = ::write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return fail("cannot write " + described());
    data += written;
    size -= static_cast<size_t>(written);
  }
  pending_.clear();
  return true;
}

bool Output::close() {
  // Nothing is open if nothing was written, which is success, or if opening failed, which left an
  // error.
  if (fd_ < 0) return error_.empty();
  if (error_.empty()) flush();
  int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 && error_.empty()) return fail("cannot write " + described());
  return error_.empty();
}

bool Output::open() {
  if (path_.empty()) {
    fd_ = STDOUT_FILENO;
    return true;
  }
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return fail("cannot create " + described());
  return true;
}

bool Output::fail(const std::string& what) {
  error_ = what + ": " + std::strerror(errno);
  return false;
}

std::string Output::described() const {
  return path_.empty() ? "the standard output" : "'" + path_ + "'";
}

}  // namespace lpt2pdf
