#include "console/run/stop.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console/base/io_error.h"
#include "console/run/runtime.h"
#include "console/text/cp852.h"

namespace con {
namespace {

constexpr std::string_view kBreakEcho = "^C";

// A stop the user asked for: the run ends without waiting on any host.
[[noreturn]] void stop_by_user(int exit_code, int sig) {
  const ProgramStop stop{exit_code, sig};
  if (Runtime* rt = current_runtime()) {
    rt->user_stop = true;
    rt->asked_stop = stop;
  }
  throw stop;
}

void write_message(Runtime& rt, std::string_view text) {
  if (rt.has_screen()) {
    for (char ch : text) rt.screen.put(static_cast<uint8_t>(ch));
    rt.screen.new_line();
  } else {
    rt.output.put(text.data(), text.size());
    rt.output.put('\n');
    // An output that takes nothing (a full disk, a closed pipe): the message still reaches the
    // user, on the standard error.
    if (rt.output.flush_bytes(true) != 0 && rt.output.fd() != STDERR_FILENO) {
      std::string line(text);
      line += '\n';
      [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    }
  }
}

}  // namespace

void check_stop_signals() {
  if (int sig = take_termination_request()) stop_by_user(128 + sig, sig);
  Runtime* rt = current_runtime();
  if (rt && !rt->has_screen() && take_break_request()) {
    stop_by_user(kExitBreak, 0);  // the plain streams end without a word
  }
}

void keep_break_for_later() {
  if (!stop_requested()) return;  // the common case, on every write: no flag to take
  check_stop_signals();
  Runtime* rt = current_runtime();
  if (rt && take_break_request()) rt->break_pending = true;
}

void check_break() {
  keep_break_for_later();
  Runtime* current = current_runtime();
  if (!current || !current->break_pending) return;
  Runtime& rt = *current;
  rt.break_pending = false;
  for (char ch : kBreakEcho) rt.screen.put(static_cast<uint8_t>(ch));
  rt.screen.new_line();
  stop_by_user(kExitBreak, 0);
}

void halt(int code) {
  runtime().output.flush();
  throw ProgramStop{code};
}

void run_time_error(int code, uint16_t call) {
  Runtime& rt = runtime();
  // Bytes written before this failure go out first; one of them failing is the earlier failure.
  if (Runtime::Failure earlier = rt.write_pending(); earlier.code != 0) {
    code = earlier.code;
    call = earlier.call;
  }
  rt.failure_shown = true;
  char message[64];
  std::snprintf(message, sizeof message, "Runtime error %03d at 0000:%04X.", code, call);
  write_message(rt, message);
  if (code > kDeviceErrorBase) {
    if (std::string note = printer_command_note(rt.printer); !note.empty())
      write_message(rt, rt.has_screen() ? to_cp852(note) : note);
  }
  throw ProgramStop{code};
}

}  // namespace con
