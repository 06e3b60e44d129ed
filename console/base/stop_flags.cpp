/*
 * Keeps pending stop signals in two atomics: a request sets one, the query looks without clearing,
 * and a take clears its own.
 */
#include "console/base/stop_flags.h"

#include <atomic>

namespace con {
namespace {

std::atomic<int> g_termination_signal{0};  // SIGTERM or SIGHUP
std::atomic<bool> g_break_signal{false};   // SIGINT

}  // namespace

void request_break() {
  g_break_signal = true;
}

void request_termination(int sig) {
  g_termination_signal = sig;
}

bool stop_requested() {
  return g_break_signal || g_termination_signal;
}

int take_termination_request() {
  // Reading and clearing are one step, so a signal arriving between them cannot be lost.
  return g_termination_signal.exchange(0);
}

bool take_break_request() {
  return g_break_signal.exchange(false);
}

}  // namespace con
