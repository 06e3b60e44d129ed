#include "console/files/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "console/base/io_error.h"
#include "console/base/stop_flags.h"
#include "console/files/host_waits.h"

extern char** environ;

namespace con {
namespace {

constexpr const char* kDefaultPrinter = "LPT1";
constexpr size_t kNoteTail = 512;  // of the command's standard error, where its last line is

// A file of no name for the command's standard error, read back when the command fails.
int open_command_log() {
  int fd = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  char name[] = "/tmp/printer_command_XXXXXX";
  fd = ::mkostemp(name, O_CLOEXEC);
  if (fd >= 0) ::unlink(name);
  return fd;
}

// The command's exit status; -1 when it could not be waited for before a stop. A command that
// takes its time holds the program up as a slow printer does: the screen is shown, the terminal
// looked at, and a stop ends the wait.
int wait_for_command(pid_t child) {
  HostWaits* waits = host_waits();
  int ended = waits ? static_cast<int>(::syscall(SYS_pidfd_open, child, 0)) : -1;
  if (ended >= 0) {
    try {
      waits->wait_for_host(ended, POLLIN);
    } catch (const ProgramStop&) {
      ::close(ended);
      throw;
    }
    ::close(ended);
  }
  int status;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR || stop_requested()) return -1;
  }
  return status;
}

bool command_succeeded(int status) {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool start_printer_command(Printer& printer, const std::string& command) {
  ::signal(SIGPIPE, SIG_IGN);  // a command that went away is a write fault, not our death
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  // The command's own chatter would land on the program's screen; its complaints are kept.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  printer.command_log = open_command_log();
  if (printer.command_log >= 0) {
    posix_spawn_file_actions_adddup2(&actions, printer.command_log, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // A process group of its own keeps the terminal's Ctrl-C from the command: the program ends,
  // closes the pipe, and the command finishes with what it got, as a printer does.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid;
  int error =
      posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (error != 0) {
    ::close(fds[1]);
    return false;
  }
  printer.child = pid;
  printer.out.attach(fds[1], true);
  return true;
}

}  // namespace

bool open_printer_target(Printer& f, const std::string& setting) {
  const std::string target = setting.empty() ? kDefaultPrinter : setting;
  if (target[0] == '|') {
    if (!start_printer_command(f, target.substr(1))) return false;
  } else {
    int fd = open_host(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    f.out.attach(fd, true);
  }
  f.opened = true;
  return true;
}

int printer_device_error(int error) {
  // A file at the host's size limit is as full as one on a full disk.
  return error == ENOSPC || error == EFBIG ? kPrinterOutOfPaper : kPrinterWriteFault;
}

bool printer_command_succeeded(Printer& f) {
  const int status = wait_for_command(f.child);
  f.child = -1;
  return command_succeeded(status);
}

void close_printer(Printer& f, bool wait) {
  f.out.close_now();
  if (f.child > 0 && wait) {
    try {
      wait_for_command(f.child);
    } catch (const ProgramStop&) {
      // The run is stopping already; the stop asked for now leaves the command behind.
    }
  }
  f.child = -1;
  f.opened = false;
  if (f.command_log >= 0) ::close(f.command_log);
  f.command_log = -1;
}

std::string printer_command_note(const Printer& f) {
  struct stat st;
  if (f.command_log < 0 || ::fstat(f.command_log, &st) != 0) return "";
  char tail[kNoteTail];
  const off_t from = std::max<off_t>(0, st.st_size - static_cast<off_t>(sizeof tail));
  ssize_t n = ::pread(f.command_log, tail, sizeof tail, from);
  std::string text(tail, n > 0 ? static_cast<size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  size_t start = text.find_last_of('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

}  // namespace con
