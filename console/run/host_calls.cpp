// The run while its buffers talk to the host: long work shows its screen and notices a stop, and
// a host that holds the program up (a printer nobody reads, a named pipe) never holds it for
// good.
#include <poll.h>

#include <cerrno>

#include "console/files/file_buffer.h"
#include "console/run/runtime.h"
#include "console/run/signals.h"
#include "console/run/stop.h"

namespace con {
namespace {

// A held-up screen program looks at its keyboard and terminal this often.
constexpr int kHeldUpLookMs = 100;

// What the terminal holds by now (keys, a resize), without waiting.
void look_at_terminal(Runtime& rt) {
  rt.wait(rt.platform->now_us());
}

}  // namespace

void between_host_calls() {
  Runtime* rt = current_runtime();
  if (!rt) return;
  rt->present_during_work();
  if (rt->platform) rt->platform->answer_signals(*rt);
  check_break();
}

void before_held_up_call() {
  if (Runtime* rt = current_runtime()) rt->present();
}

void wait_for_host(int fd, short events) {
  Runtime* rt = current_runtime();
  before_held_up_call();
  for (;;) {
    if (rt) check_break();
    if (rt && rt->platform) {
      pollfd p{fd, events, 0};
      int ready = ::poll(&p, 1, kHeldUpLookMs);
      if (ready > 0 || (ready < 0 && errno != EINTR)) return;
      look_at_terminal(*rt);
      rt->present();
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
