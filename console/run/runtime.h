// The state of one run of a program: the platform and the speaker it runs on, the screen, the
// type-ahead, the random seed, the standard streams, the printer and the open files. Runners
// make one afresh for every run.
#pragma once

#include <cstdint>
#include <string>

#include "console/files/byte_file.h"
#include "console/files/file_buffer.h"
#include "console/files/host_waits.h"
#include "console/files/printer.h"
#include "console/run/platform.h"
#include "console/run/stop.h"
#include "console/screen/screen.h"
#include "console/sound/speaker.h"

namespace con {

class Runtime final : public RunSink, public HostWaits, public FileTable {
 public:
  // `platform` null: a program of the plain standard streams, with no screen. `speaker` null:
  // a silent run, timed the same.
  Runtime(Platform* platform, int input_fd, int output_fd, std::string printer_setting,
          Speaker* speaker = nullptr);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void push_key(uint8_t code) override { keys.push(code, false); }
  void push_pasted_key(uint8_t code) override { keys.push(code, true); }
  void push_break() override { break_pending = true; }
  void suspending(int64_t at_us) override;
  void resumed(int64_t at_us) override;
  // The run between and during its host calls (host_calls.cpp).
  void between_host_calls() override;
  void host_call_interrupted() override;
  void before_held_up_call() override;
  void wait_for_host(int fd, short events) override;
  // Does what signals asked of the terminal meanwhile (Ctrl-Z, a continue, a resize).
  void answer_signals();
  // A file left open at a stop: its last bytes are written now, and a failure is kept for the
  // end of the run, which reports it.
  void left_open(ByteFile& f) override;
  // The speaker sounds hz (0: silence) from at_us on.
  void set_tone(int hz, int64_t at_us);

  bool has_screen() const { return platform != nullptr; }
  void present();
  // Delivers the keys typed by now, waiting until one comes or the deadline (Platform::wait).
  void wait(int64_t deadline_us);
  // Presents a changed screen once the work since the last presentation or wait has lasted the
  // work's interval.
  void present_during_work();
  // Brings every byte written so far to the host: the standard output, the printer and every
  // open file. The first failure stops with its run-time error.
  void flush_streams();
  // The first failure among the bytes still pending, written out now; code 0 when all went.
  struct Failure {
    int code = 0;
    uint16_t call = 0;
  };
  Failure write_pending();
  // Final flush of everything, for the runner; may stop with a run-time error. After a stop the
  // user asked for, or once a failure was shown, what the hosts take at once goes, quietly.
  void finish();
  // Writes every buffer with write(2) alone, and completes the speaker's recording, from a
  // signal handler.
  void emergency_flush();

  Platform* platform;
  Speaker* speaker;
  int tone_hz = 0;  // the tone the program has on, 0 for none
  Screen screen;
  TypeAhead keys;
  bool break_pending = false;
  uint32_t seed = 0;
  // How late the last delay woke: the host's clock runs this far ahead of the program's.
  int64_t lateness_us = 0;
  int pending_io_error = 0;
  bool io_checks = true;
  FileBuffer input;
  FileBuffer output;
  std::string printer_setting;
  Printer printer;
  // The last lines read from the plain standard input, so that a name in them reaches the host
  // exactly as it was given.
  bool lost_write = false;    // a file left open lost its last bytes as the run stopped
  bool user_stop = false;     // Ctrl-C or a termination signal is ending the run
  ProgramStop asked_stop{0};  // that stop, which outranks a clean exit under way
  bool failure_shown = false;
  int64_t in_step_since_us = 0;  // the screen was presented, or a wait ended, then
};

Runtime& runtime();
// The runtime of the run going on, or null between runs.
Runtime* current_runtime();

// Makes a runtime the current one, and the host calls' waits its own, for its lifetime.
class RuntimeScope {
 public:
  explicit RuntimeScope(Runtime& rt);
  ~RuntimeScope();
  RuntimeScope(const RuntimeScope&) = delete;
  RuntimeScope& operator=(const RuntimeScope&) = delete;

 private:
  Runtime* previous_;
  HostWaits* previous_waits_;
};

}  // namespace con
