#include "runtime.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files.h"
#include "stop.h"

namespace con {

std::atomic<int> g_termination_signal{0};
std::atomic<bool> g_break_signal{false};

namespace {
Runtime* g_current = nullptr;

constexpr std::string_view kBreakEcho = "^C";
}  // namespace

Runtime::Runtime(Platform* platform_, int input_fd, int output_fd, std::string printer_setting_,
                 Speaker* speaker_)
    : platform(platform_), speaker(speaker_), printer_setting(std::move(printer_setting_)) {
  input.attach(input_fd, false);
  output.attach(output_fd, false);
}

Runtime::~Runtime() {
  output.flush();
  close_printer();
}

void Runtime::close_printer() {
  printer.out.close();
  if (printer.child > 0) ::waitpid(printer.child, nullptr, 0);
  printer.child = -1;
  printer.opened = false;
}

void Runtime::set_tone(int hz, int64_t at_us) {
  tone_hz = hz;
  if (speaker) speaker->set_tone(hz, at_us);
}

void Runtime::suspending(int64_t at_us) {
  if (speaker && tone_hz) speaker->set_tone(0, at_us);
}

void Runtime::resumed(int64_t at_us) {
  if (speaker && tone_hz) speaker->set_tone(tone_hz, at_us);
}

void Runtime::present() {
  if (platform && screen.changed) {
    platform->present(screen);
    screen.changed = false;
  }
}

void Runtime::flush_streams() {
  output.flush();
  if (printer.opened) {
    if (int error = printer.out.flush()) {
      run_time_error(error == ENOSPC ? kPrinterOutOfPaper : kPrinterWriteFault);
    }
  }
}

void Runtime::finish() {
  flush_streams();
  close_printer();  // a printer command ends with its input
  for (ByteFile* f : open_files) {
    if (f->io && f->io->flush() != 0) lost_write = true;
  }
  if (lost_write) {
    lost_write = false;
    run_time_error(kDiskWrite);
  }
  present();
}

void Runtime::emergency_flush() {
  for (ByteFile* f : open_files) {
    if (f->io) f->io->emergency_flush();
  }
  output.emergency_flush();
  printer.out.emergency_flush();
}

Runtime& runtime() {
  return *g_current;
}
Runtime* current_runtime() {
  return g_current;
}

RuntimeScope::RuntimeScope(Runtime& rt) : previous_(g_current) {
  g_current = &rt;
}
RuntimeScope::~RuntimeScope() {
  g_current = previous_;
}

void check_stop_signals() {
  if (int sig = g_termination_signal.exchange(0)) throw ProgramStop{128 + sig, sig};
  if (g_current && !g_current->has_screen() && g_break_signal.exchange(false)) {
    throw ProgramStop{kExitBreak};  // the plain streams end without a word
  }
}

void check_break() {
  check_stop_signals();
  Runtime& rt = runtime();
  if (g_break_signal.exchange(false)) rt.break_pending = true;
  if (!rt.break_pending) return;
  rt.break_pending = false;
  for (char ch : kBreakEcho) rt.screen.put(static_cast<uint8_t>(ch));
  rt.screen.new_line();
  throw ProgramStop{kExitBreak};
}

}  // namespace con
