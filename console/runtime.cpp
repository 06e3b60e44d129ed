/*
 * Carries a run's state from attaching its streams to the last flush, and keeps the pointer by
 * which other code finds it. A RuntimeScope sets that pointer and puts the previous one back. The
 * destructor flushes only the output and closes the printer; finish also flushes the open files
 * and reports a lost write.
 */
#include "runtime.h"

#include "byte_file.h"
#include "io_error.h"
#include "stop.h"

namespace con {
namespace {
Runtime* g_current = nullptr;
}  // namespace

Runtime::Runtime(Platform* platform_, int input_fd, int output_fd, std::string printer_setting_,
                 Speaker* speaker_)
    : platform(platform_), speaker(speaker_), printer_setting(std::move(printer_setting_)) {
  input.attach(input_fd, false);
  output.attach(output_fd, false);
}

Runtime::~Runtime() {
  output.flush();
  close_printer(printer);
}

void Runtime::set_tone(int hz, int64_t at_us) {
  tone_hz = hz;
  if (speaker) speaker->set_tone(hz, at_us);
}

void Runtime::suspending(int64_t at_us) {
  // tone_hz keeps its value, so resumed can sound it again: 440 becomes 0 here and 440 there.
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
  flush_printer(printer);
}

void Runtime::finish() {
  flush_streams();
  close_printer(printer);  // a printer command ends with its input
  for (ByteFile* f : open_files) {
    if (f->io && f->io->flush() != 0) lost_write = true;
  }
  if (lost_write) {
    // Lowered before the throw, since run_to_stop calls finish again after a stop and would meet
    // the same loss twice.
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
  // Needs a live RuntimeScope: the pointer starts out null.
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

}  // namespace con
