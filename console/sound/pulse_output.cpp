#include "console/sound/pulse_output.h"

#include <dlfcn.h>
#include <pulse/pulseaudio.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "console/base/clock.h"
#include "console/sound/playhead.h"
#include "console/sound/tone.h"

namespace con {
namespace {

// Loaded at run time, so that the programs install and run where PulseAudio is not.
constexpr const char* kLibrary = "libpulse.so.0";
// The server keeps 15 ms queued and asks for 5 ms at a time, as soon as that much is free;
// nothing is held back before playing starts.
constexpr uint32_t kTargetUs = 15'000;
constexpr uint32_t kRequestUs = 5'000;
constexpr int64_t kCloseAfterSilenceUs = 1'000'000;
// A server that stops taking samples is given this long after the last sound to finish.
constexpr int64_t kLongestCloseUs = 200'000;
// How long the start waits for the server to answer.
constexpr int64_t kLongestConnectUs = 1'000'000;

// The library's calls this output makes, looked up once.
struct Pulse {
  decltype(&pa_threaded_mainloop_new) mainloop_new;
  decltype(&pa_threaded_mainloop_start) mainloop_start;
  decltype(&pa_threaded_mainloop_stop) mainloop_stop;
  decltype(&pa_threaded_mainloop_free) mainloop_free;
  decltype(&pa_threaded_mainloop_lock) mainloop_lock;
  decltype(&pa_threaded_mainloop_unlock) mainloop_unlock;
  decltype(&pa_threaded_mainloop_wait) mainloop_wait;
  decltype(&pa_threaded_mainloop_signal) mainloop_signal;
  decltype(&pa_threaded_mainloop_get_api) mainloop_get_api;
  decltype(&pa_context_new) context_new;
  decltype(&pa_context_set_state_callback) context_set_state_callback;
  decltype(&pa_context_connect) context_connect;
  decltype(&pa_context_get_state) context_get_state;
  decltype(&pa_context_disconnect) context_disconnect;
  decltype(&pa_context_unref) context_unref;
  decltype(&pa_stream_new) stream_new;
  decltype(&pa_stream_set_write_callback) stream_set_write_callback;
  decltype(&pa_stream_connect_playback) stream_connect_playback;
  decltype(&pa_stream_write) stream_write;
  decltype(&pa_stream_get_latency) stream_get_latency;
  decltype(&pa_stream_disconnect) stream_disconnect;
  decltype(&pa_stream_unref) stream_unref;
};

template <typename Function>
bool look_up(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// Null when the library or one of its calls is missing.
const Pulse* load_pulse() {
  static const Pulse* loaded = []() -> const Pulse* {
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Pulse pa;
    bool found = look_up(library, "pa_threaded_mainloop_new", pa.mainloop_new) &&
                 look_up(library, "pa_threaded_mainloop_start", pa.mainloop_start) &&
                 look_up(library, "pa_threaded_mainloop_stop", pa.mainloop_stop) &&
                 look_up(library, "pa_threaded_mainloop_free", pa.mainloop_free) &&
                 look_up(library, "pa_threaded_mainloop_lock", pa.mainloop_lock) &&
                 look_up(library, "pa_threaded_mainloop_unlock", pa.mainloop_unlock) &&
                 look_up(library, "pa_threaded_mainloop_wait", pa.mainloop_wait) &&
                 look_up(library, "pa_threaded_mainloop_signal", pa.mainloop_signal) &&
                 look_up(library, "pa_threaded_mainloop_get_api", pa.mainloop_get_api) &&
                 look_up(library, "pa_context_new", pa.context_new) &&
                 look_up(library, "pa_context_set_state_callback", pa.context_set_state_callback) &&
                 look_up(library, "pa_context_connect", pa.context_connect) &&
                 look_up(library, "pa_context_get_state", pa.context_get_state) &&
                 look_up(library, "pa_context_disconnect", pa.context_disconnect) &&
                 look_up(library, "pa_context_unref", pa.context_unref) &&
                 look_up(library, "pa_stream_new", pa.stream_new) &&
                 look_up(library, "pa_stream_set_write_callback", pa.stream_set_write_callback) &&
                 look_up(library, "pa_stream_connect_playback", pa.stream_connect_playback) &&
                 look_up(library, "pa_stream_write", pa.stream_write) &&
                 look_up(library, "pa_stream_get_latency", pa.stream_get_latency) &&
                 look_up(library, "pa_stream_disconnect", pa.stream_disconnect) &&
                 look_up(library, "pa_stream_unref", pa.stream_unref);
    return found ? &pa : nullptr;
  }();
  return loaded;
}

uint32_t bytes_for_us(uint32_t us) {
  return static_cast<uint32_t>(static_cast<int64_t>(us) * kSampleRate / kMicrosecondsPerSecond) *
         sizeof(int16_t);
}

// Plays the timeline through a stream of the PulseAudio server, rendered in the server's
// requests on the library's own thread. The connection is made at the start and kept; the stream
// is created at the first tone and closed after a second of silence.
class PulseOutput : public Speaker {
 public:
  PulseOutput(const Pulse& pa, int64_t start_us) : pa_(pa), renderer_(start_us) {}
  ~PulseOutput() override;
  // False when no server answers.
  bool connect();
  void set_tone(int hz, int64_t at_us) override;
  void close(int64_t end_us) override;

 private:
  // On the library's thread, or under its lock.
  void open_stream();
  void destroy_stream();
  void write(size_t bytes);
  void silent_a_while();

  const Pulse& pa_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;  // under the loop's lock
  std::vector<int16_t> chunk_;   // the library's thread's own

  std::mutex mutex_;
  std::condition_variable rendered_;
  ToneRenderer renderer_;       // guarded by mutex_
  Playhead playhead_;           // guarded by mutex_
  int64_t quiet_since_us_ = 0;  // guarded by mutex_
  bool silence_told_ = false;   // guarded by mutex_
  bool closing_ = false;        // guarded by mutex_
  int64_t close_frame_ = 0;     // guarded by mutex_
};

bool PulseOutput::connect() {
  loop_ = pa_.mainloop_new();
  if (!loop_) return false;
  context_ = pa_.context_new(pa_.mainloop_get_api(loop_), "textsuite");
  if (!context_) return false;
  pa_.context_set_state_callback(
      context_,
      [](pa_context*, void* self) {
        auto* output = static_cast<PulseOutput*>(self);
        output->pa_.mainloop_signal(output->loop_, 0);
      },
      this);
  // A server is used where one runs; none is started for the program.
  if (pa_.context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  // The library's thread takes no signals: the program's handlers run on its own thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  int started = pa_.mainloop_start(loop_);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (started < 0) return false;
  const int64_t give_up_us = monotonic_us() + kLongestConnectUs;
  pa_.mainloop_lock(loop_);
  pa_context_state_t state;
  while ((state = pa_.context_get_state(context_)) != PA_CONTEXT_READY &&
         PA_CONTEXT_IS_GOOD(state) && monotonic_us() < give_up_us) {
    pa_.mainloop_wait(loop_);
  }
  pa_.mainloop_unlock(loop_);
  return state == PA_CONTEXT_READY;
}

PulseOutput::~PulseOutput() {
  close(monotonic_us());
  if (loop_) pa_.mainloop_stop(loop_);
  if (stream_) destroy_stream();
  if (context_) {
    pa_.context_disconnect(context_);
    pa_.context_unref(context_);
  }
  if (loop_) pa_.mainloop_free(loop_);
}

void PulseOutput::set_tone(int hz, int64_t at_us) {
  {
    std::lock_guard lock(mutex_);
    // Silence on a silent speaker changes nothing, and must not open a stream.
    if (closing_ || (hz == 0 && !renderer_.sounding())) return;
    renderer_.change(at_us, hz);
  }
  if (hz == 0) return;
  pa_.mainloop_lock(loop_);
  if (!stream_) open_stream();
  pa_.mainloop_unlock(loop_);
}

void PulseOutput::open_stream() {
  pa_sample_spec format{PA_SAMPLE_S16NE, kSampleRate, 1};
  stream_ = pa_.stream_new(context_, "textsuite speaker", &format, nullptr);
  if (!stream_) return;
  pa_.stream_set_write_callback(
      stream_,
      [](pa_stream*, size_t bytes, void* self) { static_cast<PulseOutput*>(self)->write(bytes); },
      this);
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<uint32_t>(-1);
  attributes.tlength = bytes_for_us(kTargetUs);
  attributes.prebuf = 0;
  attributes.minreq = bytes_for_us(kRequestUs);
  attributes.fragsize = static_cast<uint32_t>(-1);
  {
    std::lock_guard lock(mutex_);
    quiet_since_us_ = monotonic_us();
    silence_told_ = false;
  }
  auto flags = static_cast<pa_stream_flags_t>(
      PA_STREAM_EARLY_REQUESTS | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING);
  if (pa_.stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
    destroy_stream();
  }
}

void PulseOutput::destroy_stream() {
  pa_.stream_set_write_callback(stream_, nullptr, nullptr);
  pa_.stream_disconnect(stream_);
  pa_.stream_unref(stream_);
  stream_ = nullptr;
}

void PulseOutput::silent_a_while() {
  bool still_silent;
  {
    std::lock_guard lock(mutex_);
    still_silent = !renderer_.sounding();  // a tone that came meanwhile keeps the stream
  }
  if (stream_ && still_silent) destroy_stream();
}

void PulseOutput::write(size_t bytes) {
  const auto frames = static_cast<int64_t>(bytes / sizeof(int16_t));
  pa_usec_t latency = 0;
  int negative = 0;
  int64_t held_us = 0;
  if (pa_.stream_get_latency(stream_, &latency, &negative) == 0 && !negative) {
    held_us = static_cast<int64_t>(latency);
  }
  const int64_t now = monotonic_us();
  int64_t ready;
  bool quiet = false;
  {
    std::lock_guard lock(mutex_);
    ready = playhead_.place(renderer_, now, held_us, frames);
    chunk_.resize(static_cast<size_t>(ready));
    renderer_.render(chunk_);
    if (renderer_.silence_ahead() != ToneRenderer::kAllSilent) quiet_since_us_ = now;
    if (!closing_ && !silence_told_ && now - quiet_since_us_ > kCloseAfterSilenceUs) {
      silence_told_ = quiet = true;
    }
    if (closing_ && renderer_.next_frame() >= close_frame_) rendered_.notify_all();
  }
  if (ready > 0) {
    pa_.stream_write(stream_, chunk_.data(), chunk_.size() * sizeof(int16_t), nullptr, 0,
                     PA_SEEK_RELATIVE);
  }
  if (quiet) {
    // Not from inside the stream's own callback: at the loop's next turn.
    pa_mainloop_api* api = pa_.mainloop_get_api(loop_);
    api->defer_new(
        api,
        [](pa_mainloop_api* api, pa_defer_event* event, void* self) {
          api->defer_free(event);
          static_cast<PulseOutput*>(self)->silent_a_while();
        },
        this);
  }
}

void PulseOutput::close(int64_t end_us) {
  int64_t lead_us;
  {
    std::unique_lock lock(mutex_);
    if (closing_) return;
    closing_ = true;
    if (!renderer_.sounding()) return;
    renderer_.change(end_us, 0);
    close_frame_ = renderer_.frame_at(end_us) + ToneRenderer::kRampSamples;
    lead_us = playhead_.lead_us();
    // A server that stops taking samples cannot hold the program's end.
    rendered_.wait_for(lock, std::chrono::microseconds(lead_us + kLongestCloseUs),
                       [this] { return renderer_.next_frame() >= close_frame_; });
  }
  sleep_for_us(lead_us);  // what was rendered is heard
}

}  // namespace

std::unique_ptr<Speaker> open_pulse_output(int64_t start_us) {
  const Pulse* pa = load_pulse();
  if (!pa) return nullptr;
  auto output = std::make_unique<PulseOutput>(*pa, start_us);
  if (!output->connect()) return nullptr;
  return output;
}

}  // namespace con
