// The programs through private sound servers (PulseAudio, PipeWire; a null sink each), on every
// path the speaker can take: processor time and wake-ups of the program and of the server while
// a program waits and while a tone sounds, beside a minimal client of the same library playing a
// tone; key-to-sink latency, note lengths and dropouts over 100 notes of the music keyboard, and
// on PipeWire with the graph held at 1024 samples as well.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/base/clock.h"
#include "support/listening.h"
#include "support/pty_session.h"
#include "support/sound_server.h"

namespace {

using con::testing::CpuMeter;
using con::testing::HeardSound;
using con::testing::pause_ms;
using con::testing::PipeWireServer;
using con::testing::PtySession;
using con::testing::PulseServer;
using con::testing::SinkRecorder;
using con::testing::SoundServer;

constexpr int kMeasureMs = 5000;
constexpr int kNotes = 100;
// The recorder's blocks: PipeWire's graph would run at the recorder's cycle if it were shorter
// than the speaker's, so there its blocks are 6 ms (sound_server).
constexpr int kMonitorBlockMs = 2;

// A path of the speaker and the server it reaches.
struct BenchPath {
  const char* name;
  const char* setting;  // SPEAKER_OUTPUT
  bool pipewire;
  int graph_quantum;  // another client holds PipeWire's graph at this; 0 for none
};
const BenchPath kPaths[] = {{"alsa_to_pulseaudio", "alsa", false, 0},
                            {"pulseaudio", "pulse", false, 0},
                            {"pipewire", "pipewire", true, 0},
                            {"pipewire_at_1024", "pipewire", true, 1024}};

std::unique_ptr<SoundServer> start_server(const BenchPath& path) {
  if (!path.pipewire) return std::make_unique<PulseServer>();
  auto server = std::make_unique<PipeWireServer>();
  if (path.graph_quantum > 0) server->force_quantum(path.graph_quantum);
  return server;
}

std::vector<std::string> path_environment(const SoundServer& server, const BenchPath& path) {
  std::vector<std::string> environment = server.environment();
  environment.push_back(std::string("SPEAKER_OUTPUT=") + path.setting);
  return environment;
}
constexpr int kNoteMs = 100;
constexpr size_t kDropout = con::kSampleRate / 1000;
constexpr size_t kBetweenNotes = con::kSampleRate / 50;

bool server_ready(benchmark::State& state, const SoundServer& server) {
  if (server.failure().empty()) return true;
  state.SkipWithError(("no private sound server: " + server.failure()).c_str());
  return false;
}

struct Waiting {
  const char* program;
  const char* screen;  // shown once it waits
  const char* keys;    // then typed, to reach the screen measured
};
// The benchmark's argument is the index into this table, so DenseRange(0, 3) below must grow with
// it. Empty keys mean the first screen is already the one to measure.
const Waiting kWaiting[] = {{"viewer", "FILE OLVASÓ PROGRAM", ""},
                            {"draw", "RAJZOLÓ PROGRAM", "x"},
                            {"shooter", "ÚJ JÁTÉK", ""},
                            {"piano", "ZENÉLŐ PROGRAM", ""}};

// Percent of a core and wake-ups a second, program / server, and the streams the server holds.
void BM_WaitingForAKey(benchmark::State& state) {
  const Waiting& w = kWaiting[state.range(0)];
  state.SetLabel(w.program);
  PulseServer server;
  if (!server_ready(state, server)) return;
  for (auto _ : state) {
    PtySession session(std::string(TEXTSUITE_BIN_DIR "/") + w.program, server.environment());
    if (!session.wait_for_text(w.screen)) {
      state.SkipWithError("no first screen");
      break;
    }
    session.send(w.keys);
    session.wait_until([] { return false; }, 500);
    CpuMeter program(session.pid()), sound_server(server.pid());
    pause_ms(kMeasureMs);
    state.counters["program_cpu_percent"] = program.percent_since_last();
    state.counters["program_wakeups_per_s"] = program.wakeups_per_second();
    state.counters["server_cpu_percent"] = sound_server.percent_since_last();
    state.counters["server_wakeups_per_s"] = sound_server.wakeups_per_second();
    state.counters["streams"] = server.playback_streams();
    state.SetIterationTime(kMeasureMs / 1000.0);
  }
}
BENCHMARK(BM_WaitingForAKey)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The music keyboard at its longest note length, measured inside each of five notes.
void BM_WhileAToneSounds(benchmark::State& state) {
  const BenchPath& path = kPaths[state.range(0)];
  state.SetLabel(path.name);
  std::unique_ptr<SoundServer> started = start_server(path);
  SoundServer& server = *started;
  if (!server_ready(state, server)) return;
  for (auto _ : state) {
    PtySession piano(TEXTSUITE_BIN_DIR "/piano", path_environment(server, path));
    bool ready = piano.wait_for_text("ZENÉLŐ PROGRAM");
    piano.send("91");
    ready = ready && piano.wait_for_text("30<x<1000");
    piano.send("999\r");
    ready = ready && piano.wait_for_text("ZENÉLŐ PROGRAM");
    if (!ready) {
      state.SkipWithError("no keyboard screen");
      break;
    }
    piano.wait_until([] { return false; }, 1200);  // the silent pause after the menu
    double program_cpu = 0, server_cpu = 0, program_wakeups = 0, server_wakeups = 0;
    constexpr int kTones = 5;
    for (int tone = 0; tone < kTones; ++tone) {
      piano.send("6");
      pause_ms(100);
      CpuMeter program(piano.pid()), sound_server(server.pid());
      pause_ms(800);
      program_cpu += program.percent_since_last() / kTones;
      program_wakeups += program.wakeups_per_second() / kTones;
      server_cpu += sound_server.percent_since_last() / kTones;
      server_wakeups += sound_server.wakeups_per_second() / kTones;
      pause_ms(200);
    }
    state.counters["program_cpu_percent"] = program_cpu;
    state.counters["program_wakeups_per_s"] = program_wakeups;
    state.counters["server_cpu_percent"] = server_cpu;
    state.counters["server_wakeups_per_s"] = server_wakeups;
    state.SetIterationTime(kTones);
    piano.send("92");
    piano.wait_exit();
  }
}
BENCHMARK(BM_WhileAToneSounds)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A minimal client of the server's own library playing a tone, for the same figures: pacat
// with the speaker's buffer on PulseAudio, pw-play at the speaker's cycle on PipeWire.
void BM_MinimalClientWhileAToneSounds(benchmark::State& state) {
  const BenchPath& path = kPaths[state.range(0)];
  state.SetLabel(path.name);
  std::unique_ptr<SoundServer> started = start_server(path);
  SoundServer& server = *started;
  if (!server_ready(state, server)) return;
  con::testing::FreshDirectory dir;
  const std::string tone = dir.path() + "/tone.wav";
  {
    // Ten seconds of the keyboard's square wave, as a WAV file both players read.
    constexpr int kSeconds = 10;
    const uint32_t frames = kSeconds * con::kSampleRate;
    std::ofstream out(tone, std::ios::binary);
    auto put = [&](uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i)));
    };
    out << "RIFF";
    put(36 + frames * 2, 4);
    out << "WAVEfmt ";
    put(16, 4), put(1, 2), put(1, 2), put(con::kSampleRate, 4), put(con::kSampleRate * 2, 4);
    put(2, 2), put(16, 2);
    out << "data";
    put(frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
      put(static_cast<uint16_t>((i * 2 * 523 / con::kSampleRate) % 2 ? -8192 : 8192), 2);
    }
  }
  const std::string player = path.pipewire
                                 ? "exec " + server.env_prefix() + "pw-play --latency 256 " + tone
                                 : "exec " + server.env_prefix() +
                                       "pacat --latency-msec=15 --process-time-msec=5 --rate=44100 "
                                       "--channels=1 --format=s16le " +
                                       tone;
  for (auto _ : state) {
    pid_t pid = ::fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", player.c_str(), nullptr);
      _exit(127);
    }
    pause_ms(1000);
    CpuMeter program(pid), sound_server(server.pid());
    pause_ms(kMeasureMs);
    state.counters["program_cpu_percent"] = program.percent_since_last();
    state.counters["program_wakeups_per_s"] = program.wakeups_per_second();
    state.counters["server_cpu_percent"] = sound_server.percent_since_last();
    state.counters["server_wakeups_per_s"] = sound_server.wakeups_per_second();
    state.SetIterationTime(kMeasureMs / 1000.0);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
}
BENCHMARK(BM_MinimalClientWhileAToneSounds)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Takes the value at the rank rounded down, with no interpolation: of 20 values, 0.5 gives index 9
// (from 9.5) and 0.9 gives index 17 (from 17.1). The list is sorted as a copy, so the caller keeps
// its order. It must not be empty, because size() - 1 would wrap round.
double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

// A hundred notes of 100 ms typed a third of a second apart: from the key written to the
// terminal to the note's first sample reaching the sink (through the recorder's own latency).
void BM_KeyToSink(benchmark::State& state) {
  const BenchPath& path = kPaths[state.range(0)];
  state.SetLabel(path.name);
  std::unique_ptr<SoundServer> started = start_server(path);
  SoundServer& server = *started;
  if (!server_ready(state, server)) return;
  for (auto _ : state) {
    SinkRecorder recorder(server, kMonitorBlockMs);
    PtySession piano(TEXTSUITE_BIN_DIR "/piano", path_environment(server, path));
    bool ready = recorder.flowing() && piano.wait_for_text("ZENÉLŐ PROGRAM");
    piano.send("91");
    ready = ready && piano.wait_for_text("30<x<1000");
    piano.send(std::to_string(kNoteMs) + "\r");
    ready = ready && piano.wait_for_text("ZENÉLŐ PROGRAM");
    if (!ready) {
      state.SkipWithError("no keyboard screen or no recording");
      break;
    }
    piano.wait_until([] { return false; }, 500);
    std::vector<int64_t> sent;
    for (int note = 0; note < kNotes; ++note) {
      sent.push_back(con::monotonic_us());
      piano.send(std::string(1, static_cast<char>('1' + note % 8)));
      pause_ms(330);
    }
    pause_ms(300);
    std::vector<int16_t> pcm = recorder.samples();
    std::vector<HeardSound> notes = con::testing::heard_sounds(pcm, kBetweenNotes);
    std::vector<HeardSound> pieces = con::testing::heard_sounds(pcm, kDropout);
    if (notes.size() != static_cast<size_t>(kNotes)) {
      state.SkipWithError(("heard " + std::to_string(notes.size()) + " notes").c_str());
      break;
    }
    std::vector<double> latency_ms;
    double worst_length_error = 0;
    int cut = 0;
    for (int note = 0; note < kNotes; ++note) {
      cut += notes[note].ms() < kNoteMs - 2;
      latency_ms.push_back(static_cast<double>(recorder.time_of(notes[note].begin) - sent[note]) /
                           1000);
      worst_length_error = std::max(worst_length_error, std::abs(notes[note].ms() - kNoteMs));
    }
    state.counters["latency_first_ms"] = latency_ms.front();
    state.counters["latency_median_ms"] = percentile(latency_ms, 0.5);
    state.counters["latency_p90_ms"] = percentile(latency_ms, 0.9);
    state.counters["worst_length_error_ms"] = worst_length_error;
    state.counters["notes_cut"] = cut;
    state.counters["dropouts"] = static_cast<double>(pieces.size() - notes.size());
    state.SetIterationTime(kNotes * 0.33);
    piano.send("92");
    piano.wait_exit();
  }
}
BENCHMARK(BM_KeyToSink)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
