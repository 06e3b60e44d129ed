#include "printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "io_error.h"
#include "runtime.h"
#include "stop.h"

extern char** environ;

namespace con {
namespace {

constexpr const char* kDefaultPrinter = "LPT1";

int device_error(int error) {
  return error == ENOSPC ? kPrinterOutOfPaper : kPrinterWriteFault;
}

void write_printer_byte(TextFile& printer, uint8_t byte) {
  if (int error = printer.out.put(byte)) run_time_error(device_error(error), kCallWritePrinter);
}

bool start_printer_command(TextFile& printer, const std::string& command) {
  ::signal(SIGPIPE, SIG_IGN);  // a command that went away is a write fault, not our death
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  // The command's own chatter would land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid;
  int error = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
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

TextFile& open_printer() {
  Runtime& rt = runtime();
  TextFile& printer = rt.printer;
  if (printer.opened) return printer;
  const std::string target = rt.printer_setting.empty() ? kDefaultPrinter : rt.printer_setting;
  if (target[0] == '|') {
    if (!start_printer_command(printer, target.substr(1))) {
      run_time_error(kPrinterNotReady, kCallOpenPrinter);
    }
  } else {
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) run_time_error(kPrinterNotReady, kCallOpenPrinter);
    printer.out.attach(fd, true);
  }
  printer.opened = true;
  return printer;
}

void write_char(TextFile& f, uint8_t byte) {
  write_printer_byte(f, byte);
}

void write_text(TextFile& f, std::string_view text) {
  for (char ch : text) write_printer_byte(f, static_cast<uint8_t>(ch));
}

void write_line(TextFile& f) {
  write_printer_byte(f, 13);
  write_printer_byte(f, 10);
}

void flush_printer(TextFile& f) {
  if (!f.opened) return;
  if (int error = f.out.flush()) run_time_error(device_error(error));
}

void close_printer(TextFile& f) {
  f.out.close();
  if (f.child > 0) ::waitpid(f.child, nullptr, 0);
  f.child = -1;
  f.opened = false;
}

}  // namespace con
