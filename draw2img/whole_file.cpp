/*
 * Reads a file into a string and writes one so that a failure leaves an existing plain file as it
 * was. New contents go to a temporary file that takes the final name only after writing and
 * closing have succeeded. Standard output and paths that are no plain file are written directly.
 * Errors come back as text, built from the errno of the call that failed.
 */
#include "draw2img/whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace draw2img {
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as any new file
constexpr size_t kReadSize = 64 * 1024;

std::string failure(const std::string& path, int error) {
  return "nem írható / cannot write " +
         (path == "-" ? std::string("the standard output") : "'" + path + "'") + ": " +
         std::strerror(error);
}

// One write may take only part of the bytes, so it goes on with the rest and tries again after a
// signal. On false, errno still holds the reason and must be read before another call.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The umask can be read only by setting it, so it is put back at once.
mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Into a temporary file in the same folder, so the rename is one step of the file system.
std::string write_and_rename(const std::string& path, std::string_view bytes) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return failure(path, errno);
  int error = 0;
  // mkstemp lets only the owner at the file; this gives it the usual mode, 0644 under a umask of
  // 022.
  if (::fchmod(fd, kNewFileMode & ~current_umask()) != 0 || !write_all(fd, bytes)) error = errno;
  // Some file systems report a failed write only at close, so this comes before the rename. The
  // first error is the one kept.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return "";
  ::unlink(temporary.c_str());
  return failure(path, error);
}

}  // namespace

FileBytes read_whole(const std::string& path) {
  FileBytes file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    file.error = "nem olvasható / cannot read '" + path + "': " + std::strerror(errno);
    return file;
  }
  char buffer[kReadSize];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      file.bytes.append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      // What was read before the failure is dropped, so a caller never gets half a file beside an
      // error.
      file.error = "nem olvasható / cannot read '" + path + "': " + std::strerror(errno);
      file.bytes.clear();
      break;
    }
  }
  ::close(fd);
  return file;
}

std::string write_whole(const std::string& path, std::string_view bytes) {
  if (path == "-") return write_all(STDOUT_FILENO, bytes) ? "" : failure(path, errno);
  struct stat existing {};
  // A path that cannot be looked up is treated as a new file. Renaming over a device or pipe would
  // replace it with a plain file, so those are opened in place below.
  if (::stat(path.c_str(), &existing) != 0 || S_ISREG(existing.st_mode))
    return write_and_rename(path, bytes);
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return failure(path, errno);
  int error = write_all(fd, bytes) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? "" : failure(path, error);
}

}  // namespace draw2img
