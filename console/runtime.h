// The state of one run of a program: the screen, the type-ahead, the random seed, the standard
// streams, the printer and the open files. Runners make one afresh for every run.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "file_buffer.h"
#include "platform.h"
#include "screen.h"

namespace con {

struct ByteFile;

// The printer stream, the one text file besides the standard streams.
struct TextFile {
  FileBuffer out;
  pid_t child = -1;  // the command of a "|command" target
  bool opened = false;
};

class Runtime : public KeySink {
 public:
  // `platform` null: a program of the plain standard streams, with no screen.
  Runtime(Platform* platform, int input_fd, int output_fd, std::string printer_setting);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void push_key(uint8_t code) override { keys.push(code, false); }
  void push_pasted_key(uint8_t code) override { keys.push(code, true); }
  void push_break() override { break_pending = true; }

  bool has_screen() const { return platform != nullptr; }
  void present();
  // Writes what is pending on the standard output and the printer.
  void flush_streams();
  // Final flush of everything, for the runner; may stop with a run-time error.
  void finish();
  void close_printer();
  // Writes every buffer with write(2) alone, from a signal handler.
  void emergency_flush();

  Platform* platform;
  Screen screen;
  TypeAhead keys;
  bool break_pending = false;
  uint32_t seed = 0;
  // How late the last delay woke: the host's clock runs this far ahead of the program's.
  int64_t lateness_us = 0;
  int pending_io = 0;
  bool io_checks = true;
  FileBuffer input;
  FileBuffer output;
  std::string printer_setting;
  TextFile printer;
  std::vector<ByteFile*> open_files;
  bool lost_write = false;  // a file left open lost its last bytes as the run stopped
};

Runtime& runtime();
// The runtime of the run going on, or null between runs.
Runtime* current_runtime();

// Makes a runtime the current one for its lifetime.
class RuntimeScope {
 public:
  explicit RuntimeScope(Runtime& rt);
  ~RuntimeScope();
  RuntimeScope(const RuntimeScope&) = delete;
  RuntimeScope& operator=(const RuntimeScope&) = delete;

 private:
  Runtime* previous_;
};

// Points where a pending Ctrl-C is noticed: "^C", the line ends, exit code 255.
void check_break();

// Waits for a key and shows it without taking it.
uint8_t peek_key();

}  // namespace con
