// The programs through a private sound server (PulseAudio, a null sink): processor time and
// wake-ups of the program and of the server while a program waits and while a tone sounds;
// key-to-sink latency, note lengths and dropouts over 20 notes of the music keyboard.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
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
using con::testing::PtySession;
using con::testing::PulseServer;
using con::testing::SinkRecorder;
using con::testing::SoundServer;

constexpr int kMeasureMs = 5000;
constexpr int kNotes = 20;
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
  PulseServer server;
  if (!server_ready(state, server)) return;
  for (auto _ : state) {
    PtySession piano(TEXTSUITE_BIN_DIR "/piano", server.environment());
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
BENCHMARK(BM_WhileAToneSounds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

// Twenty notes of 100 ms typed a third of a second apart: from the key written to the terminal
// to the note's first sample reaching the sink (through the recorder's own small latency).
void BM_KeyToSink(benchmark::State& state) {
  PulseServer server;
  if (!server_ready(state, server)) return;
  for (auto _ : state) {
    SinkRecorder recorder(server);
    PtySession piano(TEXTSUITE_BIN_DIR "/piano", server.environment());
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
    for (int note = 0; note < kNotes; ++note) {
      latency_ms.push_back(static_cast<double>(recorder.time_of(notes[note].begin) - sent[note]) /
                           1000);
      worst_length_error = std::max(worst_length_error, std::abs(notes[note].ms() - kNoteMs));
    }
    state.counters["latency_first_ms"] = latency_ms.front();
    state.counters["latency_median_ms"] = percentile(latency_ms, 0.5);
    state.counters["latency_p90_ms"] = percentile(latency_ms, 0.9);
    state.counters["worst_length_error_ms"] = worst_length_error;
    state.counters["dropouts"] = static_cast<double>(pieces.size() - notes.size());
    state.SetIterationTime(kNotes * 0.33);
    piano.send("92");
    piano.wait_exit();
  }
}
BENCHMARK(BM_KeyToSink)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
