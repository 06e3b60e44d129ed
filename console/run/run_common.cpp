// How a run reaches its stop, shared by the screen and the stream runners.
#include "console/run/run_common.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace con {

void keep_standard_descriptors() {
  // In order, so that each open takes the lowest free number: the one that is closed.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) ::open("/dev/null", O_RDONLY);
  }
}

ProgramStop run_to_stop(Runtime& rt, const std::function<void()>& program) {
  ProgramStop stop{0};
  try {
    program();
  } catch (const ProgramStop& s) {
    stop = s;
  }
  // The last bytes can still fail to reach their targets, which stops the run as any failure
  // does; a failed buffer is dropped, so the second try brings the rest out.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      rt.finish();
      break;
    } catch (const ProgramStop& late) {
      if (stop.exit_code == 0) stop = late;
    }
  }
  // A stop asked for while a clean exit flushed its files cut bytes off: it is that stop.
  if (stop.exit_code == 0 && rt.user_stop) stop = rt.asked_stop;
  rt.present();  // the message of a late failure
  return stop;
}

int exit_with(const ProgramStop& stop) {
  if (stop.signal != 0) {
    ::signal(stop.signal, SIG_DFL);
    ::raise(stop.signal);
  }
  return stop.exit_code;
}

}  // namespace con
