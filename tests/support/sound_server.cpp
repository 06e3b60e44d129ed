/*
 * Gives tests a private PulseAudio or PipeWire server with a null sink, records what programs play
 * into it, and measures the CPU use of a process. Each server is forked into a fresh directory and
 * polled until it answers; trouble is left in failure_ rather than thrown. The settings from
 * environment() go through env_prefix() into the helper commands and the monitor command, which
 * ties them to that server. SinkRecorder runs the monitor command and gathers its samples in a
 * thread, sharing them with its readers under mutex_.
 */
#include "support/sound_server.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
// 256 samples at 48 kHz last 5.33 ms, rounded up to a whole millisecond.
constexpr int kShortestPipeWireBlockMs = 6;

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

// Gives the process about a second (50 x 20 ms) to end on SIGTERM, then kills and reaps it. It has
// to be a child of this process for waitpid to see it end. The guard matters because kill() takes
// 0 and negative numbers as groups of processes.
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

// The temporary stream is closed at the end of the statement, so the file is complete before a
// server is forked to read it.
void write_text_file(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

}  // namespace

void pause_ms(int ms) {
  // tv_nsec has to stay below one billion: 1500 ms becomes 1 s and 500,000,000 ns.
  timespec pause{ms / 1000, (ms % 1000) * 1'000'000L};
  nanosleep(&pause, nullptr);
}

namespace {

// A failed command gives "" just as a silent one does. For a pipeline the shell reports the last
// command's status, so a grep without a match counts as failed.
std::string shell_output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  for (int ch; (ch = std::fgetc(pipe)) != EOF;) text += static_cast<char>(ch);
  return pclose(pipe) == 0 ? text : std::string();
}

int count_of(const std::string& text, const std::string& word) {
  int count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    ++count;
  }
  return count;
}

// A desktop's sound server and what records from it run in real time (granted through rtkit),
// so a loaded machine does not make them miss samples the program gave in time. The private
// ones here ask for it themselves, and run as they are where the host refuses.
constexpr int kRealTimePriority = 40;
// The scheduling policy survives exec, so the forked child sets it before it becomes the server or
// the recorder, and the test process keeps its own.
void hear_in_real_time() {
  sched_param priority{};
  priority.sched_priority = kRealTimePriority;
  ::sched_setscheduler(0, SCHED_FIFO, &priority);
}

// The child's environment: a home and a runtime folder of the server's own, nothing of a
// server the machine may run.
void enter_private_home(const std::string& dir) {
  setenv("HOME", dir.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  unsetenv("PULSE_SERVER");
  unsetenv("PIPEWIRE_REMOTE");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  int log = ::open((dir + "/server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(log, STDOUT_FILENO);
  ::dup2(log, STDERR_FILENO);
}

}  // namespace

void SoundServer::wait_until_ready(const std::string& ready, const char* name) {
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    if (std::system(ready.c_str()) == 0) return;
    // A server that has ended is reaped here; pid_ is cleared so that the destructor does not
    // signal a process id that may be in use again.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      failure_ = std::string(name) + " did not start (is it installed? tools/setup test)";
      return;
    }
    pause_ms(100);
  }
  failure_ = std::string(name) + " did not answer";
}

// Settings "A=1" and "B" give "env -u B 'A=1' ", ready to go before a command. Values must not
// contain a single quote, which would end the quoting.
std::string SoundServer::env_prefix() const {
  // env takes the names to remove before the settings.
  std::string removed, set;
  for (const std::string& setting : environment()) {
    if (setting.find('=') == std::string::npos) {
      removed += " -u " + setting;
    } else {
      set += " '" + setting + "'";
    }
  }
  return "env" + removed + set + " ";
}

// ---- PulseAudio ------------------------------------------------------------------------------

PulseServer::PulseServer() {
  const std::string dir = dir_.path();
  // The programs' own ALSA configuration: the default device is this server.
  write_text_file(dir + "/asound.conf",
                  "pcm.!default { type pulse }\nctl.!default { type pulse }\n");
  // Keeps a client that finds no server from starting one of its own.
  write_text_file(dir + "/client.conf", "autospawn = no\n");
  ::mkdir((dir + "/run").c_str(), 0700);
  pid_ = ::fork();
  if (pid_ == 0) {
    enter_private_home(dir);
    hear_in_real_time();
    const std::string socket =
        "module-native-protocol-unix auth-anonymous=1 socket=" + dir + "/native";
    const std::string sink = std::string("module-null-sink sink_name=") + kSink;
    // -n skips the default configuration, leaving the two modules given by -L. Staying in the
    // foreground keeps the server a direct child under pid_, and the idle time of -1 keeps it
    // running without clients.
    execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
           "--use-pid-file=no", "--log-target=stderr", "-L", socket.c_str(), "-L", sink.c_str(),
           nullptr);
    // Reached when exec fails. _exit skips the exit handlers and stdio buffers copied from the
    // test process; wait_until_ready() then sees the child gone.
    _exit(127);
  }
  if (pid_ < 0) {
    failure_ = "cannot start a process";
    return;
  }
  wait_until_ready(env_prefix() + "pactl info >/dev/null 2>&1", "pulseaudio");
}

PulseServer::~PulseServer() {
  stop_process(pid_);
}

std::vector<std::string> PulseServer::environment() const {
  // The runtime folder holds no PipeWire socket, so a server the machine runs is not found.
  return {"PULSE_SERVER=unix:" + dir_.path() + "/native",
          "PULSE_CLIENTCONFIG=" + dir_.path() + "/client.conf",
          "ALSA_CONFIG_PATH=" + dir_.path() + "/asound.conf",
          "XDG_RUNTIME_DIR=" + dir_.path() + "/run",
          "PIPEWIRE_REMOTE",
          "SPEAKER_WAV="};
}

// The short list has one line for each stream, so newlines are counted. -1 means pactl failed, as
// opposed to 0 for no streams.
int PulseServer::playback_streams() const {
  std::string command = env_prefix() + "pactl list short sink-inputs 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  int lines = 0;
  for (int ch; (ch = std::fgetc(pipe)) != EOF;) lines += ch == '\n';
  return pclose(pipe) == 0 ? lines : -1;
}

std::string PulseServer::stream_names() const {
  return shell_output(env_prefix() + "pactl list sink-inputs 2>/dev/null | grep media.name");
}

// The raw 16-bit little-endian mono on standard output is what SinkRecorder::read_all() decodes.
// PulseAudio offers what a sink plays as a source named after it with ".monitor".
std::string PulseServer::monitor_command(int block_ms) const {
  return env_prefix() + "parec --raw --format=s16le --rate=" + std::to_string(con::kSampleRate) +
         " --channels=1 --latency-msec=" + std::to_string(block_ms) + " --device=" + kSink +
         ".monitor";
}

// ---- PipeWire --------------------------------------------------------------------------------

PipeWireServer::PipeWireServer() {
  const std::string dir = dir_.path();
  ::mkdir((dir + "/run").c_str(), 0700);
  // Parents come before their subfolders, because mkdir makes one level at a time.
  for (const char* folder : {"/config", "/config/pipewire", "/config/pipewire/pipewire.conf.d",
                             "/config/wireplumber", "/config/wireplumber/main.lua.d"}) {
    ::mkdir((dir + folder).c_str(), 0700);
  }
  // The null sink, and no device of the machine's: its cards stay the machine's.
  write_text_file(dir + "/config/pipewire/pipewire.conf.d/textsuite.conf",
                  std::string("context.objects = [ { factory = adapter args = {\n"
                              "  factory.name = support.null-audio-sink\n"
                              "  node.name = \"") +
                      kSink +
                      "\"\n"
                      "  media.class = \"Audio/Sink\"\n"
                      "  audio.position = [ MONO ]\n"
                      "  object.linger = true } } ]\n");
  write_text_file(dir + "/config/wireplumber/main.lua.d/51-textsuite.lua",
                  "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\n"
                  "libcamera_monitor.enabled = false\n");
  // The script records PipeWire's own process id, which the forked wrapper's id would not give.
  // Its wait keeps the D-Bus session open while the two run.
  write_text_file(dir + "/session.sh",
                  "pipewire & echo $! > \"$1/pipewire.pid\"\n"
                  "wireplumber &\n"
                  "wait\n");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setpgid(0, 0);
    enter_private_home(dir);
    hear_in_real_time();
    execlp("dbus-run-session", "dbus-run-session", "--", "sh", (dir + "/session.sh").c_str(),
           dir.c_str(), nullptr);
    _exit(127);
  }
  if (pid_ < 0) {
    failure_ = "cannot start a process";
    return;
  }
  // The child leads a process group with its own id, so the wrapper and what it starts can be
  // signalled together.
  group_ = pid_;
  // Ready once WirePlumber has made the sink the default, so that a new stream is linked to it.
  wait_until_ready(env_prefix() +
                       "pw-metadata -n default 0 default.audio.sink 2>/dev/null | "
                       "grep -q " +
                       kSink,
                   "pipewire and wireplumber");
  if (!failure_.empty()) return;
  std::ifstream pid_file(dir + "/pipewire.pid");
  pid_t server = -1;
  // From here pid_ is the PipeWire daemon, a descendant that this process cannot wait for; group_
  // still holds the direct child. Without a readable number pid_ stays the wrapper's.
  if (pid_file >> server) pid_ = server;
}

PipeWireServer::~PipeWireServer() {
  if (group_ > 0) {
    ::kill(-group_, SIGTERM);
    // stop_process() needs the direct child to reap; the SIGKILL after it takes members of the
    // group that outlived the wrapper.
    pid_ = group_;
  }
  stop_process(pid_);
  if (group_ > 0) ::kill(-group_, SIGKILL);
}

std::vector<std::string> PipeWireServer::environment() const {
  return {"XDG_RUNTIME_DIR=" + dir_.path() + "/run", "PIPEWIRE_REMOTE", "PULSE_SERVER",
          "SPEAKER_WAV="};
}

int PipeWireServer::playback_streams() const {
  std::string nodes = shell_output(env_prefix() + "pw-cli ls Node 2>/dev/null");
  // A server that answers lists at least its null sink, so an empty answer is a failure and not a
  // count of 0.
  if (nodes.empty()) return -1;
  return count_of(nodes, "\"Stream/Output/Audio\"");
}

std::string PipeWireServer::monitor_command(int block_ms) const {
  // The graph runs at the shortest cycle any client asks for: the recorder asks for none
  // shorter than the speaker's own (256 samples at 48 kHz), so that it does not set the pace.
  block_ms = std::max(block_ms, kShortestPipeWireBlockMs);
  return env_prefix() + "pw-record --target " + kSink +
         " -P '{ stream.capture.sink = true }' --rate " + std::to_string(con::kSampleRate) +
         " --channels 1 --format s16 --latency " + std::to_string(block_ms) + "ms -";
}

// Fixes the cycle length of the whole graph, in frames; 0 hands the choice back to PipeWire.
bool PipeWireServer::force_quantum(int frames) const {
  return std::system((env_prefix() + "pw-metadata -n settings 0 clock.force-quantum " +
                      std::to_string(frames) + " >/dev/null 2>&1")
                         .c_str()) == 0;
}

// ---- The recorder ----------------------------------------------------------------------------

SinkRecorder::SinkRecorder(const SoundServer& server, int block_ms) {
  int fds[2];
  // Close-on-exec keeps both ends out of other programs the test starts, which could hold the pipe
  // open. The dup2 copy on standard output does not carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  // exec replaces the shell, and env replaces itself in turn, so pid_ is the recorder itself and
  // SIGTERM reaches it.
  std::string command = "exec " + server.monitor_command(block_ms);
  pid_ = ::fork();
  if (pid_ == 0) {
    hear_in_real_time();
    ::dup2(fds[1], STDOUT_FILENO);
    execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
    _exit(127);
  }
  ::close(fds[1]);
  pipe_ = ::fdopen(fds[0], "r");
  reader_ = std::thread(&SinkRecorder::read_all, this);
  // Waits up to about 10 s for the first block, so that a sound played after construction is not
  // lost to the recorder's start.
  for (int attempt = 0; attempt < kFlowAttempts && !flowing_; ++attempt) pause_ms(100);
}

// The order matters: ending the process closes the pipe's write end, which ends the thread's read,
// and the stream may be closed once the thread no longer uses it.
SinkRecorder::~SinkRecorder() {
  stop_process(pid_);
  if (reader_.joinable()) reader_.join();
  if (pipe_) std::fclose(pipe_);
}

void SinkRecorder::read_all() {
  unsigned char bytes[4096];
  int fd = ::fileno(pipe_);
  // A read may end in the middle of a sample, so the half is carried over: 5 bytes give two
  // samples and a low byte for the next block.
  bool odd = false;
  unsigned char low = 0;
  for (;;) {
    ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n <= 0) return;
    // Taken before the lock, so that waiting for a reader of the samples does not delay the time
    // stamp.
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

// Takes a block's end as heard on arrival and counts back at the sample rate: an index kSampleRate
// / 100 samples before the end is 10 ms earlier. Gives -1 for a sample not yet recorded.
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
    // The first figure in schedstat is the time spent on a CPU. A thread that ended after the
    // listing adds nothing.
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
      // Matches at the start of the line, because the first name is also contained in the second.
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        total += std::stoll(line.substr(line.find(':') + 1));
      }
    }
  });
  return total;
}

// Measures from the previous call, or from construction, and makes this call the new start; some
// time has to pass between calls, as it is the divisor. 0.05 s of CPU time over 2 s gives 2.5, and
// several busy threads can exceed 100.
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
