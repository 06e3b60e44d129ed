#include "support/sound_server.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "console/base/clock.h"
#include "console/sound/tone.h"

namespace con::testing {
namespace {

constexpr const char* kSink = "textsuite";
constexpr int kStartAttempts = 100;  // of 100 ms each
constexpr int kFlowAttempts = 100;

// Calls `read` with the /proc directory of each thread of the process.
template <typename Read>
void for_each_thread(pid_t pid, Read read) {
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') read(tasks + "/" + entry->d_name);
  }
  ::closedir(dir);
}

void stop_process(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    pause_ms(20);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

void write_text_file(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

}  // namespace

void pause_ms(int ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1'000'000L};
  nanosleep(&pause, nullptr);
}

SoundServer::SoundServer() {
  const std::string dir = dir_.path();
  // The programs' own ALSA configuration: the default device is this server.
  write_text_file(dir + "/asound.conf",
                  "pcm.!default { type pulse }\nctl.!default { type pulse }\n");
  write_text_file(dir + "/client.conf", "autospawn = no\n");
  ::mkdir((dir + "/run").c_str(), 0700);
  pid_ = ::fork();
  if (pid_ == 0) {
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
    unsetenv("PULSE_SERVER");
    int log = ::open((dir + "/server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    const std::string socket =
        "module-native-protocol-unix auth-anonymous=1 socket=" + dir + "/native";
    const std::string sink = std::string("module-null-sink sink_name=") + kSink;
    execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
           "--use-pid-file=no", "--log-target=stderr", "-L", socket.c_str(), "-L", sink.c_str(),
           nullptr);
    _exit(127);
  }
  if (pid_ < 0) {
    failure_ = "cannot start a process";
    return;
  }
  const std::string ask = command_prefix() + "pactl info >/dev/null 2>&1";
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    if (std::system(ask.c_str()) == 0) return;
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      failure_ = "pulseaudio did not start (is it installed? tools/setup test)";
      return;
    }
    pause_ms(100);
  }
  failure_ = "pulseaudio did not answer on its socket";
}

SoundServer::~SoundServer() {
  stop_process(pid_);
}

std::string SoundServer::command_prefix() const {
  const std::vector<std::string> settings = environment();
  return settings[0] + " " + settings[1] + " ";  // the server and the client configuration
}

std::vector<std::string> SoundServer::environment() const {
  return {"PULSE_SERVER=unix:" + dir_.path() + "/native",
          "PULSE_CLIENTCONFIG=" + dir_.path() + "/client.conf",
          "ALSA_CONFIG_PATH=" + dir_.path() + "/asound.conf", "SPEAKER_WAV="};
}

int SoundServer::playback_streams() const {
  std::string command = command_prefix() + "pactl list short sink-inputs 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  int lines = 0;
  for (int ch; (ch = std::fgetc(pipe)) != EOF;) lines += ch == '\n';
  return pclose(pipe) == 0 ? lines : -1;
}

// ---- The recorder ----------------------------------------------------------------------------

SinkRecorder::SinkRecorder(const SoundServer& server) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  std::string command = "exec env " + server.command_prefix() +
                        "parec --raw --format=s16le --rate=" + std::to_string(con::kSampleRate) +
                        " --channels=1 --latency-msec=5 "
                        "--device=" +
                        kSink + ".monitor";
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
    _exit(127);
  }
  ::close(fds[1]);
  pipe_ = ::fdopen(fds[0], "r");
  reader_ = std::thread(&SinkRecorder::read_all, this);
  for (int attempt = 0; attempt < kFlowAttempts && !flowing_; ++attempt) pause_ms(100);
}

SinkRecorder::~SinkRecorder() {
  stop_process(pid_);
  if (reader_.joinable()) reader_.join();
  if (pipe_) std::fclose(pipe_);
}

void SinkRecorder::read_all() {
  unsigned char bytes[4096];
  int fd = ::fileno(pipe_);
  bool odd = false;
  unsigned char low = 0;
  for (;;) {
    ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n <= 0) return;
    int64_t arrived = con::monotonic_us();
    std::lock_guard lock(mutex_);
    for (ssize_t i = 0; i < n; ++i) {
      if (!odd) {
        low = bytes[i];
      } else {
        samples_.push_back(static_cast<int16_t>(static_cast<uint16_t>(low | (bytes[i] << 8))));
      }
      odd = !odd;
    }
    blocks_.push_back({samples_.size(), arrived});
    flowing_ = true;
  }
}

std::vector<int16_t> SinkRecorder::samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

int64_t SinkRecorder::time_of(size_t index) const {
  std::lock_guard lock(mutex_);
  for (const Block& block : blocks_) {
    if (index < block.end) {
      return block.arrived_us - static_cast<int64_t>(block.end - index) * 1'000'000 / kSampleRate;
    }
  }
  return -1;
}

// ---- The meter -------------------------------------------------------------------------------

CpuMeter::CpuMeter(pid_t pid)
    : pid_(pid), last_ns_(cpu_ns()), last_switches_(switches()), last_us_(con::monotonic_us()) {}

int64_t CpuMeter::cpu_ns() const {
  // Each thread's own figure, in nanoseconds: the clock ticks of /proc/PID/stat are too coarse
  // for a few seconds of a fraction of a core.
  int64_t total = 0;
  for_each_thread(pid_, [&](const std::string& task) {
    std::ifstream schedstat(task + "/schedstat");
    int64_t ns = 0;
    if (schedstat >> ns) total += ns;
  });
  return total;
}

int64_t CpuMeter::switches() const {
  int64_t total = 0;
  for_each_thread(pid_, [&](const std::string& task) {
    std::ifstream status(task + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        total += std::stoll(line.substr(line.find(':') + 1));
      }
    }
  });
  return total;
}

double CpuMeter::percent_since_last() {
  int64_t ns = cpu_ns(), count = switches(), now = con::monotonic_us();
  double seconds = static_cast<double>(now - last_us_) / 1e6;
  double cpu_seconds = static_cast<double>(ns - last_ns_) / 1e9;
  wakeups_per_second_ = static_cast<double>(count - last_switches_) / seconds;
  last_ns_ = ns;
  last_switches_ = count;
  last_us_ = now;
  return 100.0 * cpu_seconds / seconds;
}

}  // namespace con::testing
