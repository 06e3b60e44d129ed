/*
 * Keeps stop signals blocked except inside ppoll, where a handler notes the number in a flag. The
 * calls go in order: catch_stop_signals, wait_for_input before each read, end_by_stop_signal once
 * the output is finished.
 */
#include "lpt2pdf/stop_signals.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>

namespace lpt2pdf {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_stop_signal = 0;
sigset_t g_caught;

void on_stop_signal(int signal) {
  g_stop_signal = signal;
}

}  // namespace

void catch_stop_signals() {
  sigemptyset(&g_caught);
  for (int signal : kStopSignals) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigaddset(&g_caught, signal);
  }
  sigprocmask(SIG_BLOCK, &g_caught, nullptr);
}

bool wait_for_input(int fd) {
  sigset_t waiting;
  sigprocmask(SIG_BLOCK, nullptr, &waiting);
  for (int signal : kStopSignals) sigdelset(&waiting, signal);
  pollfd input = {fd, POLLIN, 0};
  while (g_stop_signal == 0) {
    // Only an interrupted wait looks at the flag again; another error counts as readable.
    if (ppoll(&input, 1, nullptr, &waiting) >= 0 || errno != EINTR) return true;
  }
  return false;
}

void end_by_stop_signal() {
  const int signal = g_stop_signal;
  if (signal == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  // Still blocked, the raised signal stays pending until the unblocking below delivers it with its
  // default action.
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &g_caught, nullptr);
}

}  // namespace lpt2pdf
