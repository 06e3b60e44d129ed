// Private sound servers for the audio tests and benchmarks, each with a null sink named
// "textsuite" and reached by the programs through their environment alone: PulseAudio on a
// socket of its own (with an ALSA configuration file of its own), and PipeWire with WirePlumber
// on a session bus and a runtime folder of their own. The machine's settings are left alone.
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
  virtual ~SoundServer() = default;
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // Why the server could not be started, empty when it runs.
  const std::string& failure() const { return failure_; }
  // Settings that send a program's sound to this server's sink.
  virtual std::vector<std::string> environment() const = 0;
  // Streams playing into the sink now; -1 when the server cannot be asked.
  virtual int playback_streams() const = 0;
  // A shell command that writes what reaches the sink to its standard output, mono 16-bit
  // samples at 44.1 kHz, in blocks of about `block_ms`.
  virtual std::string monitor_command(int block_ms) const = 0;
  // The server's own process, for its processor time.
  pid_t pid() const { return pid_; }
  // The environment() as the start of a shell command.
  std::string env_prefix() const;

 protected:
  SoundServer() = default;
  // Waits until `ready` (a shell command) succeeds while the server runs.
  void wait_until_ready(const std::string& ready, const char* name);

  FreshDirectory dir_;
  pid_t pid_ = -1;    // the process to stop
  pid_t group_ = -1;  // its process group, stopped with it
  std::string failure_;
};

class PulseServer : public SoundServer {
 public:
  PulseServer();  // started; see failure()
  ~PulseServer() override;
  std::vector<std::string> environment() const override;
  int playback_streams() const override;
  std::string monitor_command(int block_ms) const override;
  // The streams' names, one a line, as the server lists them.
  std::string stream_names() const;
};

class PipeWireServer : public SoundServer {
 public:
  PipeWireServer();  // started; see failure()
  ~PipeWireServer() override;
  std::vector<std::string> environment() const override;
  int playback_streams() const override;
  std::string monitor_command(int block_ms) const override;
  // Holds the graph's cycle at `frames` (another client's long latency); 0 lets it go.
  bool force_quantum(int frames) const;
};

// What reaches the sink, recorded from its monitor, with the time each block came. A monitor
// delivers nothing for a while after it starts: this waits until samples flow.
class SinkRecorder {
 public:
  explicit SinkRecorder(const SoundServer& server, int block_ms = 5);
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
