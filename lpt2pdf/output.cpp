#include "lpt2pdf/output.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace lpt2pdf {
namespace {

constexpr size_t kWriteSize = 256 * 1024;
constexpr mode_t kNewFileMode = 0666;

// The file a name stands for, through symbolic links, so that the rename replaces the file and
// not the link; the name itself when it names nothing yet.
std::string resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string name = real;
  std::free(real);
  return name;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return kNewFileMode & ~mask;
}

bool write_all(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

Output::Output(std::string path)
    : path_(path == "-" ? "" : std::move(path)), to_standard_output_(path_.empty()) {}

Output::~Output() {
  discard();
}

bool Output::write(const unsigned char* data, size_t size) {
  if (!error_.empty()) return false;
  if (fd_ < 0 && !open()) return false;
  pending_.insert(pending_.end(), data, data + size);
  return pending_.size() < kWriteSize || flush();
}

bool Output::flush() {
  if (!write_all(fd_, pending_.data(), pending_.size())) return fail("cannot write " + described());
  pending_.clear();
  return true;
}

bool Output::open() {
  if (to_standard_output_) return open_anonymous();
  target_ = resolved(path_);
  struct stat target {};
  const bool exists = ::stat(target_.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) return fail("cannot open " + described());
    return true;
  }
  return open_beside_target(exists ? target.st_mode & 07777 : new_file_mode());
}

// In the target's folder, so that the rename stays on one file system. A file that is replaced
// keeps its permissions; a new one gets those the umask allows. Either way they are `mode`.
bool Output::open_beside_target(mode_t mode) {
  std::string name = folder_of(target_) + "/." + base_name(target_) + ".XXXXXX";
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return fail("cannot create " + described());
  temporary_ = name;
  if (::fchmod(fd_, mode) != 0) return fail("cannot create " + described());
  return true;
}

// A file of no name: nothing is left of it whatever ends the job. It never takes the number of
// a closed standard stream, or the copy to the standard output would copy the file into itself.
bool Output::open_anonymous() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == 0) folder = "/tmp";
  int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::string name = std::string(folder) + "/lpt2pdf.XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot create a temporary file in ") + folder);
    ::unlink(name.c_str());
  }
  fd_ = fd > STDERR_FILENO ? fd : ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (fd_ != fd) ::close(fd);
  if (fd_ < 0) return fail(std::string("cannot create a temporary file in ") + folder);
  return true;
}

bool Output::commit() {
  if (fd_ < 0) return error_.empty();
  if (error_.empty()) flush();
  if (error_.empty() && to_standard_output_) copy_to_standard_output();
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 && error_.empty()) fail("cannot write " + described());
  if (error_.empty() && !temporary_.empty()) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
      fail("cannot write " + described());
    else
      temporary_.clear();
  }
  discard();
  return error_.empty();
}

bool Output::copy_to_standard_output() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) return fail("cannot read back the temporary file");
  std::vector<unsigned char> buffer(kWriteSize);
  for (;;) {
    ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail("cannot read back the temporary file");
    if (got == 0) return true;
    if (!write_all(STDOUT_FILENO, buffer.data(), static_cast<size_t>(got))) {
      return fail("cannot write " + described());
    }
  }
}

void Output::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool Output::fail(const std::string& what) {
  error_ = what + ": " + std::strerror(errno);
  return false;
}

std::string Output::described() const {
  return to_standard_output_ ? "the standard output" : "'" + path_ + "'";
}

}  // namespace lpt2pdf
