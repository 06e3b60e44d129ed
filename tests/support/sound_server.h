// A private sound server for the audio tests and benchmarks: PulseAudio on a socket of its own
// with a null sink, reached by the programs through their environment alone (the server's
// address and an ALSA configuration file of its own); the machine's settings are left alone.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/fresh_directory.h"

namespace con::testing {

// Sleeps, for the tests that let a real program run a while.
void pause_ms(int ms);

class SoundServer {
 public:
  SoundServer();  // started; see failure()
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // Why the server could not be started, empty when it runs.
  const std::string& failure() const { return failure_; }
  // Settings that send a program's sound to this server's sink.
  std::vector<std::string> environment() const;
  // Streams playing into the sink now; -1 when the server cannot be asked.
  int playback_streams() const;
  pid_t pid() const { return pid_; }
  // Runs a command of the server's tools (pactl, parec) against this server.
  std::string command_prefix() const;

 private:
  FreshDirectory dir_;
  pid_t pid_ = -1;
  std::string failure_;
};

// What reaches the sink, recorded from its monitor, with the time each block came. A monitor
// delivers nothing for a while after it starts: this waits until samples flow.
class SinkRecorder {
 public:
  explicit SinkRecorder(const SoundServer& server);
  ~SinkRecorder();
  SinkRecorder(const SinkRecorder&) = delete;
  SinkRecorder& operator=(const SinkRecorder&) = delete;

  bool flowing() const { return flowing_; }
  // Everything recorded so far, mono at 44.1 kHz.
  std::vector<int16_t> samples() const;
  // When sample `index` reached the sink, on the monotonic clock in microseconds: the arrival
  // of its block, less the samples after it in the block.
  int64_t time_of(size_t index) const;

 private:
  void read_all();

  struct Block {
    size_t end;  // samples recorded with this block
    int64_t arrived_us;
  };
  FILE* pipe_ = nullptr;
  pid_t pid_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::vector<int16_t> samples_;
  std::vector<Block> blocks_;
  std::atomic<bool> flowing_{false};
};

// Percent of one core a process has spent over the interval between two readings.
class CpuMeter {
 public:
  explicit CpuMeter(pid_t pid);
  double percent_since_last();
  // Wake-ups (context switches of all its threads) a second since the last reading.
  double wakeups_per_second() const { return wakeups_per_second_; }

 private:
  int64_t cpu_ns() const;
  int64_t switches() const;
  pid_t pid_;
  int64_t last_ns_;
  int64_t last_switches_;
  int64_t last_us_;
  double wakeups_per_second_ = 0;
};

}  // namespace con::testing
