#include "console/sound/pipewire_output.h"

#include <dlfcn.h>
#include <pipewire/pipewire.h>
#include <signal.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "console/base/clock.h"
#include "console/sound/playhead.h"
#include "console/sound/tone.h"

namespace con {
namespace {

// Loaded at run time, so that the programs install and run where PipeWire is not.
constexpr const char* kLibrary = "libpipewire-0.3.so.0";
// The graph's cycle the stream asks for: a few milliseconds, as a game's sound wants.
constexpr const char* kNodeLatency = "256/48000";
constexpr int64_t kCloseAfterSilenceUs = 1'000'000;
// The graph takes a whole cycle at its start: a change the program makes up to this long after
// its stamp (a wake-up late on a busy machine) still lands at its own sample.
constexpr int64_t kLateChangeUs = 5'000;
// A graph that stops taking samples is given this long after the last sound to finish.
constexpr int64_t kLongestCloseUs = 200'000;

// The library's calls this output makes, looked up once.
struct PipeWire {
  decltype(&pw_init) init;
  decltype(&pw_thread_loop_new) thread_loop_new;
  decltype(&pw_thread_loop_get_loop) thread_loop_get_loop;
  decltype(&pw_thread_loop_start) thread_loop_start;
  decltype(&pw_thread_loop_stop) thread_loop_stop;
  decltype(&pw_thread_loop_destroy) thread_loop_destroy;
  decltype(&pw_thread_loop_lock) thread_loop_lock;
  decltype(&pw_thread_loop_unlock) thread_loop_unlock;
  decltype(&pw_context_new) context_new;
  decltype(&pw_context_connect) context_connect;
  decltype(&pw_context_destroy) context_destroy;
  decltype(&pw_core_disconnect) core_disconnect;
  decltype(&pw_properties_new) properties_new;
  decltype(&pw_stream_new) stream_new;
  decltype(&pw_stream_add_listener) stream_add_listener;
  decltype(&pw_stream_connect) stream_connect;
  decltype(&pw_stream_destroy) stream_destroy;
  decltype(&pw_stream_dequeue_buffer) stream_dequeue_buffer;
  decltype(&pw_stream_queue_buffer) stream_queue_buffer;
  decltype(&pw_stream_get_time_n) stream_get_time_n;
};

template <typename Function>
bool look_up(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// Null when the library or one of its calls is missing.
const PipeWire* load_pipewire() {
  static const PipeWire* loaded = []() -> const PipeWire* {
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static PipeWire pw;
    bool found = look_up(library, "pw_init", pw.init) &&
                 look_up(library, "pw_thread_loop_new", pw.thread_loop_new) &&
                 look_up(library, "pw_thread_loop_get_loop", pw.thread_loop_get_loop) &&
                 look_up(library, "pw_thread_loop_start", pw.thread_loop_start) &&
                 look_up(library, "pw_thread_loop_stop", pw.thread_loop_stop) &&
                 look_up(library, "pw_thread_loop_destroy", pw.thread_loop_destroy) &&
                 look_up(library, "pw_thread_loop_lock", pw.thread_loop_lock) &&
                 look_up(library, "pw_thread_loop_unlock", pw.thread_loop_unlock) &&
                 look_up(library, "pw_context_new", pw.context_new) &&
                 look_up(library, "pw_context_connect", pw.context_connect) &&
                 look_up(library, "pw_context_destroy", pw.context_destroy) &&
                 look_up(library, "pw_core_disconnect", pw.core_disconnect) &&
                 look_up(library, "pw_properties_new", pw.properties_new) &&
                 look_up(library, "pw_stream_new", pw.stream_new) &&
                 look_up(library, "pw_stream_add_listener", pw.stream_add_listener) &&
                 look_up(library, "pw_stream_connect", pw.stream_connect) &&
                 look_up(library, "pw_stream_destroy", pw.stream_destroy) &&
                 look_up(library, "pw_stream_dequeue_buffer", pw.stream_dequeue_buffer) &&
                 look_up(library, "pw_stream_queue_buffer", pw.stream_queue_buffer) &&
                 look_up(library, "pw_stream_get_time_n", pw.stream_get_time_n);
    if (!found) return nullptr;
    pw.init(nullptr, nullptr);
    return &pw;
  }();
  return loaded;
}

// Plays the timeline through a stream of the PipeWire graph, rendered in the graph's own cycle.
// The connection to the server is made at the start and kept; the stream is created at the first
// tone and destroyed after a second of silence, so a silent program costs the graph nothing.
class PipeWireOutput : public Speaker {
 public:
  PipeWireOutput(const PipeWire& pw, int64_t start_us) : pw_(pw), renderer_(start_us) {}
  ~PipeWireOutput() override;
  // False when no server answers.
  bool connect();
  void set_tone(int hz, int64_t at_us) override;
  void close(int64_t end_us) override;

 private:
  // Under the loop's lock.
  void open_stream();
  void destroy_stream();
  // The graph asks for the next samples, on its real-time thread.
  void process();
  // A second of silence has passed: the loop's thread destroys the stream.
  void silent_a_while();

  const PipeWire& pw_;
  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_stream* stream_ = nullptr;  // under the loop's lock
  spa_hook stream_listener_{};
  pw_stream_events stream_events_{};
  spa_source* silence_event_ = nullptr;

  std::mutex mutex_;
  std::condition_variable rendered_;
  ToneRenderer renderer_;       // guarded by mutex_
  Playhead playhead_;           // guarded by mutex_
  int64_t quiet_since_us_ = 0;  // guarded by mutex_
  bool silence_told_ = false;   // guarded by mutex_
  bool closing_ = false;        // guarded by mutex_
  int64_t close_frame_ = 0;     // guarded by mutex_
};

bool PipeWireOutput::connect() {
  loop_ = pw_.thread_loop_new("textsuite-speaker", nullptr);
  if (!loop_) return false;
  // The audio clients' configuration: the graph's thread in this program gets real-time
  // scheduling where the system grants it, so a busy machine does not make it miss a cycle.
  context_ = pw_.context_new(pw_.thread_loop_get_loop(loop_),
                             pw_.properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
  if (!context_) return false;
  core_ = pw_.context_connect(context_, nullptr, 0);
  if (!core_) return false;
  stream_events_.version = PW_VERSION_STREAM_EVENTS;
  stream_events_.process = [](void* self) { static_cast<PipeWireOutput*>(self)->process(); };
  silence_event_ = pw_loop_add_event(
      pw_.thread_loop_get_loop(loop_),
      [](void* self, uint64_t) { static_cast<PipeWireOutput*>(self)->silent_a_while(); }, this);
  // The loop's thread, and the graph's thread it starts, take no signals: the program's
  // handlers run on its own thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  int started = pw_.thread_loop_start(loop_);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started == 0;
}

PipeWireOutput::~PipeWireOutput() {
  close(monotonic_us());
  if (loop_) pw_.thread_loop_stop(loop_);
  if (stream_) pw_.stream_destroy(stream_);
  if (core_) pw_.core_disconnect(core_);
  if (context_) pw_.context_destroy(context_);
  if (loop_) pw_.thread_loop_destroy(loop_);
}

void PipeWireOutput::set_tone(int hz, int64_t at_us) {
  {
    std::lock_guard lock(mutex_);
    // Silence on a silent speaker changes nothing, and must not open a stream.
    if (closing_ || (hz == 0 && !renderer_.sounding())) return;
    renderer_.change(at_us, hz);
  }
  if (hz == 0) return;
  pw_.thread_loop_lock(loop_);
  if (!stream_) open_stream();
  pw_.thread_loop_unlock(loop_);
}

void PipeWireOutput::open_stream() {
  pw_properties* properties =
      pw_.properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                         PW_KEY_MEDIA_ROLE, "Game", PW_KEY_NODE_LATENCY, kNodeLatency, nullptr);
  stream_ = pw_.stream_new(core_, "textsuite speaker", properties);
  if (!stream_) return;
  pw_.stream_add_listener(stream_, &stream_listener_, &stream_events_, this);
  uint8_t pod[256];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(pod, sizeof pod);
  spa_audio_info_raw info{};
  info.format = SPA_AUDIO_FORMAT_S16;
  info.rate = kSampleRate;
  info.channels = 1;
  info.position[0] = SPA_AUDIO_CHANNEL_MONO;
  const spa_pod* format = spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info);
  {
    std::lock_guard lock(mutex_);
    quiet_since_us_ = monotonic_us();
    silence_told_ = false;
  }
  auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT |
                                            PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
  if (pw_.stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, &format, 1) < 0) {
    destroy_stream();
  }
}

void PipeWireOutput::destroy_stream() {
  pw_.stream_destroy(stream_);
  stream_ = nullptr;
}

void PipeWireOutput::silent_a_while() {
  std::lock_guard lock(mutex_);
  // A tone that came meanwhile keeps the stream.
  if (stream_ && silence_told_ && !renderer_.sounding()) destroy_stream();
}

void PipeWireOutput::process() {
  pw_buffer* buffer = pw_.stream_dequeue_buffer(stream_);
  if (!buffer) return;
  spa_data& data = buffer->buffer->datas[0];
  auto* samples = static_cast<int16_t*>(data.data);
  if (!samples) return;
  uint32_t frames = data.maxsize / sizeof(int16_t);
  if (buffer->requested > 0) frames = std::min<uint32_t>(frames, buffer->requested);
  pw_time time{};
  int64_t held_us = 0;
  // The cycle's own start, not when this thread got round to it: the graph keeps its pace
  // however late a callback runs, and so does the timeline.
  int64_t now = monotonic_us();
  if (pw_.stream_get_time_n(stream_, &time, sizeof time) == 0 && time.rate.denom > 0) {
    held_us = time.delay * kMicrosecondsPerSecond * time.rate.num / time.rate.denom +
              frames_to_us(static_cast<int64_t>(time.buffered));
    if (time.now > 0) now = std::min(now, time.now / 1000);
  }
  {
    std::lock_guard lock(mutex_);
    // The graph takes a whole cycle at once: the lead covers it, so the samples are due.
    playhead_.place(renderer_, now, held_us, frames, kLateChangeUs);
    renderer_.render(std::span(samples, frames));
    if (renderer_.silence_ahead() != ToneRenderer::kAllSilent) quiet_since_us_ = now;
    if (!closing_ && !silence_told_ && now - quiet_since_us_ > kCloseAfterSilenceUs) {
      silence_told_ = true;
      pw_loop_signal_event(pw_.thread_loop_get_loop(loop_), silence_event_);
    }
    if (closing_ && renderer_.next_frame() >= close_frame_) rendered_.notify_all();
  }
  data.chunk->offset = 0;
  data.chunk->stride = sizeof(int16_t);
  data.chunk->size = frames * sizeof(int16_t);
  pw_.stream_queue_buffer(stream_, buffer);
}

void PipeWireOutput::close(int64_t end_us) {
  int64_t lead_us;
  {
    std::unique_lock lock(mutex_);
    if (closing_) return;
    closing_ = true;
    if (!renderer_.sounding()) return;
    renderer_.change(end_us, 0);
    close_frame_ = renderer_.frame_at(end_us) + ToneRenderer::kRampSamples;
    lead_us = playhead_.lead_us();
    // A graph that stops taking samples cannot hold the program's end.
    rendered_.wait_for(lock, std::chrono::microseconds(lead_us + kLongestCloseUs),
                       [this] { return renderer_.next_frame() >= close_frame_; });
  }
  sleep_for_us(lead_us);  // what was rendered is heard
}

}  // namespace

std::unique_ptr<Speaker> open_pipewire_output(int64_t start_us) {
  const PipeWire* pw = load_pipewire();
  if (!pw) return nullptr;
  auto output = std::make_unique<PipeWireOutput>(*pw, start_us);
  if (!output->connect()) return nullptr;
  return output;
}

}  // namespace con
