// The run while its buffers talk to the host: long work shows its screen and notices a stop, and
// a host that holds the program up (a printer nobody reads, a named pipe) never holds it for
// good.
#include <poll.h>

#include <cerrno>

#include "console/run/runtime.h"
#include "console/run/signals.h"
#include "console/run/stop.h"

namespace con {
namespace {

// A held-up screen program looks at its keyboard and terminal this often.
constexpr int kHeldUpLookMs = 100;

}  // namespace

void Runtime::between_host_calls() {
  present_during_work();
  answer_signals();
  check_break();
}

void Runtime::host_call_interrupted() {
  answer_signals();  // the signal that interrupted the call may be the shell's Ctrl-Z
  check_break();
}

void Runtime::answer_signals() {
  if (platform) platform->answer_signals(*this);
}

void Runtime::before_held_up_call() {
  present();
}

void Runtime::wait_for_host(int fd, short events) {
  present();
  for (;;) {
    check_break();
    if (platform) {
      pollfd p{fd, events, 0};
      int ready = ::poll(&p, 1, kHeldUpLookMs);
      if (ready > 0 || (ready < 0 && errno != EINTR)) return;
      wait(platform->now_us());  // what the terminal holds by now (keys, a resize)
      present();
    } else {
      // The signal handlers wake this poll, so a stop is never missed between look and wait.
      pollfd p[2] = {{fd, events, 0}, {wake_fd(), POLLIN, 0}};
      int ready = ::poll(p, wake_fd() >= 0 ? 2 : 1, -1);
      if (ready < 0 && errno != EINTR) return;
      if (ready > 0 && p[0].revents) return;
      drain_wakeups();
    }
  }
}

}  // namespace con
