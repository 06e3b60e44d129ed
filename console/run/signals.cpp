#include "console/run/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>

#include "console/base/stop_flags.h"

namespace con {
namespace {

int g_wake_pipe[2] = {-1, -1};
std::atomic<bool> g_woken{false};

void on_break(int) {
  request_break();
  wake_waiter();
}

void on_termination(int sig) {
  request_termination(sig);
  wake_waiter();
}

}  // namespace

void handle_signal(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns to look at the flags
  ::sigaction(sig, &action, nullptr);
}

void install_stop_handlers() {
  if (g_wake_pipe[0] < 0 && ::pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  handle_signal(SIGINT, on_break);
  // Termination, and the other signals sent to end a program: each ends it as SIGTERM does, the
  // host restored first.
  for (int sig : {SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPWR, SIGIO, SIGSTKFLT})
    handle_signal(sig, on_termination);
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);  // a file at the size limit is a write that fails, as a full disk
}

void wake_waiter() {
  g_woken = true;
  if (g_wake_pipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_wake_pipe[1], &byte, 1);
  }
}

int wake_fd() {
  return g_wake_pipe[0];
}

void drain_wakeups() {
  g_woken = false;  // before the drain, so a signal meanwhile leaves it raised
  char drain[64];
  while (g_wake_pipe[0] >= 0 && ::read(g_wake_pipe[0], drain, sizeof drain) > 0) {
  }
}

bool wakeup_pending() {
  return g_woken;
}

}  // namespace con
