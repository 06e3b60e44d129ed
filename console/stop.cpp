/*
 * Turns stop requests into ProgramStop exceptions. The request functions only store into two
 * atomics; the check functions, called from the running program, later take a request out with
 * exchange, so it is acted on once and the throw happens in ordinary code, where destructors run.
 * A termination is looked at before a break.
 */
#include "stop.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "io_error.h"
#include "runtime.h"

namespace con {
namespace {

// Set by signal handlers only through request_break and request_termination.
std::atomic<int> g_termination_signal{0};  // SIGTERM or SIGHUP
std::atomic<bool> g_break_signal{false};   // SIGINT

constexpr std::string_view kBreakEcho = "^C";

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

void check_stop_signals() {
  // 128 plus the signal number is the shell's convention: SIGTERM, 15, exits with 143.
  if (int sig = g_termination_signal.exchange(0)) throw ProgramStop{128 + sig, sig};
  Runtime* rt = current_runtime();
  // The exchange comes last in the condition, so with a screen the flag stays set for
  // keep_break_for_later to move into break_pending.
  if (rt && !rt->has_screen() && g_break_signal.exchange(false)) {
    throw ProgramStop{kExitBreak};  // the plain streams end without a word
  }
}

void keep_break_for_later() {
  check_stop_signals();
  if (g_break_signal.exchange(false)) runtime().break_pending = true;
}

void check_break() {
  keep_break_for_later();
  Runtime& rt = runtime();
  if (!rt.break_pending) return;
  rt.break_pending = false;
  for (char ch : kBreakEcho) rt.screen.put(static_cast<uint8_t>(ch));
  rt.screen.new_line();
  throw ProgramStop{kExitBreak};
}

void halt(int code) {
  runtime().output.flush();
  throw ProgramStop{code};
}

void run_time_error(int code, uint16_t call) {
  Runtime& rt = runtime();
  char message[64];
  // Code 5 and call 0x1A2 print as 005 and 01A2.
  std::snprintf(message, sizeof message, "Runtime error %03d at 0000:%04X.", code, call);
  if (rt.has_screen()) {
    for (const char* p = message; *p; ++p) rt.screen.put(static_cast<uint8_t>(*p));
    rt.screen.new_line();
  } else {
    rt.output.put(message, std::strlen(message));
    rt.output.put('\n');
    rt.output.flush();
  }
  throw ProgramStop{code};
}

}  // namespace con
