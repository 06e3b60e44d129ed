// The speaker's cost: the synthesis and the recording of one second of tone (the audio device's
// is measured through a sound server in audio_bench).
#include <benchmark/benchmark.h>
#include <time.h>

#include <vector>

#include "console/base/clock.h"
#include "console/sound/recorder.h"
#include "console/sound/tone.h"

namespace {

using namespace con;

constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr int kNoiseStepMs = 2;

int64_t cpu_ns(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}

// A steady tone, or the game's kind of noise: a new pitch every 2 ms.
void add_second_of_tone(ToneRenderer& renderer, bool noise) {
  if (!noise) return renderer.change(0, 440);
  for (int ms = 0; ms < 1000; ms += kNoiseStepMs) {
    renderer.change(ms * kMicrosecondsPerMs, 500 + (ms * 37) % 1000);
  }
}

// The share of one core that synthesis takes while the speaker sounds.
void BM_RenderOneSecond(benchmark::State& state) {
  std::vector<int16_t> pcm(kSampleRate);
  int64_t cpu = 0;
  for (auto _ : state) {
    int64_t before = cpu_ns(CLOCK_THREAD_CPUTIME_ID);
    ToneRenderer renderer(0);
    add_second_of_tone(renderer, state.range(0) != 0);
    renderer.render(pcm);
    benchmark::DoNotOptimize(pcm.data());
    cpu += cpu_ns(CLOCK_THREAD_CPUTIME_ID) - before;
  }
  state.counters["core_percent"] = 100.0 * cpu / state.iterations() / kNanosPerSecond;
}
BENCHMARK(BM_RenderOneSecond)->ArgName("noise")->Arg(0)->Arg(1);

void BM_RecordOneSecond(benchmark::State& state) {
  int64_t cpu = 0;
  for (auto _ : state) {
    int64_t before = cpu_ns(CLOCK_THREAD_CPUTIME_ID);
    auto recorder = WavRecorder::create("/dev/null", 0);
    recorder->set_tone(440, 0);
    recorder->close(kMicrosecondsPerSecond);
    cpu += cpu_ns(CLOCK_THREAD_CPUTIME_ID) - before;
  }
  state.counters["core_percent"] = 100.0 * cpu / state.iterations() / kNanosPerSecond;
}
BENCHMARK(BM_RecordOneSecond);

}  // namespace
