// Preloaded into a program, makes its N-th host call of one kind fail, for the fault sweeps.
// FAULT_CALL is write, open or close; FAULT_AT is N (counted from 1); only calls on files
// inside FAULT_DIR count (the program's own files, its printer file), not the terminal, the
// sound or the system's files. Two kinds concern the standard input: "read" fails its N-th read
// with EIO, and "break_before_read" has a Ctrl-C land just before its N-th read, the terminal's
// keys discarded as the terminal discards them then. When the fault has been injected, FAULT_REPORT
// gets "fired"; at the program's end it gets "writes N", the count of the writes that counted.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);
using OpenCall = int (*)(const char*, int, ...);
using CloseCall = int (*)(int);
using ReadCall = ssize_t (*)(int, void*, size_t);

struct Fault {
  std::string call;
  long at = 0;
  std::string dir;
  std::string report;
  long seen = 0;
  long writes = 0;
};

// Never destroyed: the count is reported after every other object of the program has gone.
Fault& fault() {
  static Fault* f = [] {
    auto* made = new Fault;
    if (const char* call = getenv("FAULT_CALL")) made->call = call;
    if (const char* at = getenv("FAULT_AT")) made->at = atol(at);
    if (const char* dir = getenv("FAULT_DIR")) made->dir = dir;
    if (const char* report = getenv("FAULT_REPORT")) made->report = report;
    unsetenv("LD_PRELOAD");  // a printer command runs without the faults
    return made;
  }();
  return *f;
}

template <typename Call>
Call real(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

bool inside_dir(const std::string& path) {
  const std::string& dir = fault().dir;
  if (path.empty() || dir.empty()) return false;
  if (path[0] != '/') return true;  // relative to the program's directory, the test's
  return path.compare(0, dir.size(), dir) == 0;
}

bool is_counted_fd(int fd) {
  if (fd <= STDERR_FILENO) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char link[64];
  char target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  return inside_dir(std::string(target, static_cast<size_t>(n)));
}

void report(const std::string& line) {
  const std::string& path = fault().report;
  if (path.empty()) return;
  int fd = real<OpenCall>("open")(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  real<WriteCall>("write")(fd, line.data(), line.size());
  real<CloseCall>("close")(fd);
}

// True when this counted call of `kind` is the one to fail.
bool fails_now(const char* kind) {
  Fault& f = fault();
  if (f.call != kind || ++f.seen != f.at) return false;
  report("fired\n");
  return true;
}

__attribute__((destructor)) void report_writes() {
  report("writes " + std::to_string(fault().writes) + "\n");
}

int open_with(const char* path, int flags, mode_t mode) {
  if (inside_dir(path) && fails_now("open")) {
    errno = EMFILE;
    return -1;
  }
  return real<OpenCall>("open")(path, flags, mode);
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* bytes, size_t count) {
  if (fd == STDIN_FILENO && fails_now("read")) {
    errno = EIO;
    return -1;
  }
  if (fd == STDIN_FILENO && fails_now("break_before_read")) {
    tcflush(fd, TCIFLUSH);
    raise(SIGINT);
  }
  return real<ReadCall>("read")(fd, bytes, count);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  if (is_counted_fd(fd)) {
    if (fails_now("write")) {
      errno = ENOSPC;
      return -1;
    }
    ++fault().writes;
  }
  return real<WriteCall>("write")(fd, bytes, count);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
  va_end(args);
  return open_with(path, flags, mode);
}

// The same call under its large-file name.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int close(int fd) {
  if (is_counted_fd(fd) && fails_now("close")) {
    real<CloseCall>("close")(fd);  // the descriptor goes, as after a failed close on Linux
    errno = EIO;
    return -1;
  }
  return real<CloseCall>("close")(fd);
}

}  // extern "C"
