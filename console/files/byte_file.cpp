#include "console/files/byte_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "console/base/io_error.h"
#include "console/console.h"
#include "console/run/line_input.h"
#include "console/run/runtime.h"
#include "console/run/stop.h"

namespace con {
namespace {

// The keyboard as a file ends where the user types Ctrl-D, as a terminal's input does.
constexpr uint8_t kEndOfInputKey = 4;
constexpr size_t kScanPiece = size_t{1} << 16;

bool console_input_ended() {
  return peek_key() == kEndOfInputKey;
}

void io_failure(int code, uint16_t call) {
  Runtime& rt = runtime();
  if (!rt.io_checks) {
    if (rt.pending_io == 0) rt.pending_io = code;
    return;
  }
  run_time_error(code, call);
}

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

void register_open(ByteFile& f) {
  runtime().open_files.push_back(&f);
}

void unregister(ByteFile& f) {
  Runtime* rt = current_runtime();
  if (!rt) return;  // the run is over
  auto& files = rt->open_files;
  files.erase(std::remove(files.begin(), files.end(), &f), files.end());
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

bool open_host_file(ByteFile& f, bool creating) {
  const std::string& path = f.host_name;
  int fd = creating ? open_host(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                    : open_existing(path, f.read_only);
  if (fd < 0) {
    io_failure(open_error(errno, path, creating), creating ? kCallRewrite : kCallReset);
    return false;
  }
  f.own.attach(fd, true);
  if (creating) f.own.start_writing();  // a new file stands at its end
  f.io = &f.own;
  return true;
}

void open_file(ByteFile& f, bool creating) {
  if (!f.assigned) return io_failure(kFileNotAssigned, creating ? kCallRewrite : kCallReset);
  if (f.open) close_file(f);
  f.read_only = false;
  if (f.name.empty()) {
    Runtime& rt = runtime();
    f.standard = true;
    f.console = rt.has_screen();
    f.io = f.console ? nullptr : creating ? &rt.output : &rt.input;
  } else {
    f.console = false;
    f.standard = false;
    if (!open_host_file(f, creating)) return;
  }
  f.open = true;
  register_open(f);
}

}  // namespace

ByteFile::~ByteFile() {
  if (!open) return;
  // A file left open at a stop: its last bytes are written now, and a failure is kept for the
  // end of the run, which reports it.
  Runtime* rt = current_runtime();
  const int error = io ? io->flush_bytes(rt && !rt->user_stop) : 0;
  if (rt && error == EINTR) rt->user_stop = true;
  if (rt && error != 0 && error != EINTR) rt->lost_write = true;
  unregister(*this);
}

void assign_file(ByteFile& f, std::string_view name) {
  if (f.open) close_file(f);
  f.name = std::string(name);
  f.host_name = host_spelling(name);
  f.assigned = true;
}

void reset_file(ByteFile& f) {
  open_file(f, false);
}
void rewrite_file(ByteFile& f) {
  open_file(f, true);
}

namespace detail {

uint8_t read_byte_unbuffered(ByteFile& f) {
  if (!f.open) {
    io_failure(kFileNotOpen, kCallReadByte);
    return 0;
  }
  if (f.console) {
    if (console_input_ended()) io_failure(kDiskRead, kCallReadByte);
    return read_key();
  }
  uint8_t byte = 0;
  if (f.io->get(byte) != 0) io_failure(kDiskRead, kCallReadByte);
  return byte;
}

bool eof_unbuffered(ByteFile& f) {
  if (!f.open) {
    io_failure(kFileNotOpen, kCallEof);
    return true;
  }
  if (f.console) return console_input_ended();
  int error;
  bool at_end = f.io->at_end(error);
  if (error != 0) io_failure(kDiskRead, kCallEof);
  return at_end;
}

void write_byte_unbuffered(ByteFile& f, uint8_t byte) {
  if (!f.open) return io_failure(kFileNotOpen, kCallWriteByte);
  if (f.console) return write_char(byte);
  if (f.read_only) return io_failure(kAccessDenied, kCallWriteByte);
  if (int error = f.io->put(byte)) {
    io_failure(error == EBADF ? kAccessDenied : kDiskWrite, kCallWriteByte);
  }
}

}  // namespace detail

void close_file(ByteFile& f) {
  if (!f.open) return io_failure(kFileNotOpen, kCallClose);
  int error = f.console ? 0 : f.standard ? f.io->flush() : f.own.close();
  f.open = false;
  f.io = nullptr;
  unregister(f);
  if (error != 0) io_failure(kDiskWrite, kCallClose);
}

bool scan_file(const ByteFile& f, const std::function<bool(std::span<const uint8_t>)>& take) {
  if (!f.open || f.standard || f.io != &f.own) return false;
  const int fd = f.own.fd();
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::vector<uint8_t> piece(kScanPiece);
  off_t offset = 0;
  for (;;) {
    between_host_calls();  // a long file shows the screen meanwhile and notices Ctrl-C
    const ssize_t n = ::pread(fd, piece.data(), piece.size(), offset);
    if (n == 0) return true;
    if (n < 0) {
      if (errno != EINTR) return false;
      continue;
    }
    if (!take(std::span<const uint8_t>(piece.data(), static_cast<size_t>(n)))) return true;
    offset += n;
  }
}

void set_io_checks(bool on) {
  runtime().io_checks = on;
}

int io_result() {
  Runtime& rt = runtime();
  int code = rt.pending_io;
  rt.pending_io = 0;
  return code;
}

}  // namespace con
