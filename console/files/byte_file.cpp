#include "console/files/byte_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "console/base/io_error.h"
#include "console/files/host_waits.h"

namespace con {
namespace {

constexpr size_t kScanPiece = size_t{1} << 16;

bool parent_exists(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int open_error(int error, const std::string& path, bool creating) {
  switch (error) {
    case ENOENT: return !creating && parent_exists(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    default: return kAccessDenied;  // a directory too: opened for writing, it gives EISDIR
  }
}

// Writing is refused for this file, though reading may still be allowed.
bool cannot_write(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

bool is_fifo(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// An existing file opens for reading and writing, or for reading alone when it cannot be
// written. A named pipe opens for reading: as its own writer the program would never see its end.
int open_existing(const std::string& path, bool& read_only) {
  read_only = is_fifo(path);
  if (!read_only) {
    int fd = open_host(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0 || !cannot_write(errno)) return fd;
    read_only = true;
  }
  return open_host(path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

ByteFile::~ByteFile() {
  if (!open) return;
  if (table) {
    table->left_open(*this);
  } else if (io) {
    io->flush_bytes(false);  // the run is over
  }
}

int open_host_file(ByteFile& f, bool creating) {
  const std::string& path = f.host_name;
  int fd = creating ? open_host(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                    : open_existing(path, f.read_only);
  if (fd < 0) return open_error(errno, path, creating);
  f.own.attach(fd, true);
  if (creating) f.own.start_writing();  // a new file stands at its end
  f.io = &f.own;
  return 0;
}

bool scan_file(const ByteFile& f, const std::function<bool(std::span<const uint8_t>)>& take) {
  if (!f.open || f.standard || f.io != &f.own) return false;
  const int fd = f.own.fd();
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::vector<uint8_t> piece(kScanPiece);
  off_t offset = 0;
  for (;;) {
    // A long file shows the screen meanwhile and notices a stop.
    if (HostWaits* waits = host_waits()) waits->between_host_calls();
    const ssize_t n = ::pread(fd, piece.data(), piece.size(), offset);
    if (n == 0) return true;
    if (n < 0) {
      if (errno != EINTR) return false;
      if (HostWaits* waits = host_waits()) waits->host_call_interrupted();
      continue;
    }
    if (!take(std::span<const uint8_t>(piece.data(), static_cast<size_t>(n)))) return true;
    offset += n;
  }
}

void FileTable::add_open_file(ByteFile& f) {
  files_.push_back(&f);
  f.table = this;
}

void FileTable::remove_open_file(ByteFile& f) {
  files_.erase(std::remove(files_.begin(), files_.end(), &f), files_.end());
  f.table = nullptr;
}

FileTable::~FileTable() {
  for (ByteFile* f : files_) f->table = nullptr;
}

}  // namespace con
