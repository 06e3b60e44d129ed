/*
 * Holds the state of one run and moves its bytes, tones and screen changes to the host. Writes
 * gather in buffers; flush_streams drains them and stops the run on the first failure. At the end
 * finish does the same, or, after a user's stop or a failure already shown, writes what is left
 * without reporting it. A RuntimeScope must be alive before runtime() is called, which
 * dereferences the global pointer the scope sets.
 */
#include "console/run/runtime.h"

#include <cerrno>

#include "console/base/io_error.h"
#include "console/run/printer_operations.h"
#include "console/run/stop.h"

namespace con {
namespace {
Runtime* g_current = nullptr;

// Long work without waits shows a changed screen at least this often.
constexpr int64_t kWorkPresentIntervalUs = 50'000;
}  // namespace

Runtime::Runtime(Platform* platform_, int input_fd, int output_fd, std::string printer_setting_,
                 Speaker* speaker_)
    : platform(platform_), speaker(speaker_), printer_setting(std::move(printer_setting_)) {
  input.attach(input_fd, false);
  output.attach(output_fd, false);
}

Runtime::~Runtime() {
  output.flush_now();
  close_printer(printer, !user_stop);
}

// Cannot report a failure here, so it leaves a mark: EINTR counts as the user's stop, any other
// error sets lost_write for write_pending to report.
void Runtime::left_open(ByteFile& f) {
  const int error = f.io ? f.io->flush_bytes(!user_stop) : 0;
  if (error == EINTR) user_stop = true;
  if (error != 0 && error != EINTR) lost_write = true;
  remove_open_file(f);
}

void Runtime::set_tone(int hz, int64_t at_us) {
  tone_hz = hz;
  if (speaker) speaker->set_tone(hz, at_us);
}

// tone_hz keeps its value while the speaker is silenced, so resumed can sound the same tone again.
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
    in_step_since_us = platform->now_us();
  }
}

void Runtime::wait(int64_t deadline_us) {
  platform->wait(*this, deadline_us);
  in_step_since_us = platform->now_us();
}

// A changed screen last in step at 1,000,000 us is presented from 1,050,000 us on; a wait restarts
// the interval too.
void Runtime::present_during_work() {
  if (platform && screen.changed && platform->now_us() - in_step_since_us >= kWorkPresentIntervalUs)
    present();
}

Runtime::Failure Runtime::write_pending() {
  Failure first;
  // Keeps the first failure only, while the remaining buffers are still flushed.
  auto keep = [&first](int code, uint16_t call) {
    if (first.code == 0) first = {code, call};
  };
  for (ByteFile* f : open_files()) {
    if (f->io && f->io->flush() != 0) keep(kDiskWrite, kCallWriteByte);
  }
  if (lost_write) keep(kDiskWrite, kCallWriteByte);
  // Cleared once reported, so a second finish does not stop for the same loss.
  lost_write = false;
  if (int error = printer.out.flush()) keep(printer_device_error(error), kCallWritePrinter);
  if (output.flush() != 0) keep(kDiskWrite, kCallWriteText);
  return first;
}

void Runtime::flush_streams() {
  Failure failure = write_pending();
  if (failure.code != 0) run_time_error(failure.code, failure.call);
}

void Runtime::finish() {
  if (user_stop || failure_shown) {
    // What is left goes quietly; a failure already shown flushed everything written before it.
    for (ByteFile* f : open_files()) {
      // After an EINTR the later buffers and the printer get false as well.
      if (f->io && f->io->flush_bytes(!user_stop) == EINTR) user_stop = true;
    }
    if (output.flush_bytes(!user_stop) == EINTR) user_stop = true;
    close_printer(printer, !user_stop);
  } else {
    flush_streams();
    finish_printer(printer);  // a printer command ends with its input, and may fail then
  }
  present();
}

void Runtime::emergency_flush() {
  for (ByteFile* f : open_files()) {
    if (f->io) f->io->emergency_flush();
  }
  output.emergency_flush();
  printer.out.emergency_flush();
  if (speaker && platform) speaker->close_from_handler(platform->now_us());
}

Runtime& runtime() {
  return *g_current;
}
Runtime* current_runtime() {
  return g_current;
}

// Remembers what was current, so that scopes can nest; they must end in reverse order.
RuntimeScope::RuntimeScope(Runtime& rt) : previous_(g_current), previous_waits_(host_waits()) {
  g_current = &rt;
  set_host_waits(&rt);
}
RuntimeScope::~RuntimeScope() {
  g_current = previous_;
  set_host_waits(previous_waits_);
}

}  // namespace con
