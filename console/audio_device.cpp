#include "audio_device.h"

#include <alsa/asoundlib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "clock.h"
#include "tone.h"

namespace con {
namespace {

// The library reports to standard error by default, which is the user's screen here.
void ignore_audio_error(const char*, int, const char*, int, const char*, ...) {}

constexpr unsigned kDeviceLatencyUs = 6000;  // asked for; the device grants what it can
constexpr int64_t kLeadMarginUs = 1'000;
constexpr int64_t kLargestLeadUs = 100'000;
constexpr int64_t kDriftToleranceUs = 2'000;
constexpr int kWaitTimeoutMs = 100;
// A device that stops taking samples is given this long after its last sound to finish, so a
// stalled sound server cannot hold the program's end.
constexpr int64_t kLongestCloseUs = 200'000;

// Fewer, larger writes: the thread wakes when half the buffer is free, not each period.
bool wake_at_half_buffer(snd_pcm_t* pcm, snd_pcm_uframes_t buffer_frames) {
  snd_pcm_sw_params_t* params;
  snd_pcm_sw_params_alloca(&params);
  return snd_pcm_sw_params_current(pcm, params) == 0 &&
         snd_pcm_sw_params_set_avail_min(pcm, params, buffer_frames / 2) == 0 &&
         snd_pcm_sw_params(pcm, params) == 0;
}

// Plays the timeline on the device from a thread of its own, a lead behind the clock:
// every change is heard `lead` after its stamp, at its exact sample. The lead is what the
// device holds, and only grows.
class AudioDevice : public Speaker {
 public:
  static std::unique_ptr<AudioDevice> open(int64_t start_us);
  ~AudioDevice() override;
  void set_tone(int hz, int64_t at_us) override {
    if (failed_) return;  // nobody plays the changes any more
    std::lock_guard lock(mutex_);
    renderer_.change(at_us, hz);
  }
  void close(int64_t end_us) override;

 private:
  AudioDevice(snd_pcm_t* pcm, snd_pcm_uframes_t buffer_frames, int64_t start_us);
  void play();
  // The number of samples to render now, the timeline moved to where the device needs it;
  // 0 when there is no room yet, -1 when the device failed.
  snd_pcm_sframes_t prepare_chunk();
  bool finished();
  int64_t frames_to_us(int64_t frames) const {
    return frames * kMicrosecondsPerSecond / kSampleRate;
  }

  snd_pcm_t* pcm_;
  std::vector<int16_t> chunk_;
  std::atomic<int64_t> lead_us_;
  std::mutex mutex_;
  ToneRenderer renderer_;  // guarded by mutex_
  std::atomic<bool> closing_{false};
  std::atomic<bool> failed_{false};
  int64_t close_frame_ = 0;  // guarded by mutex_
  int64_t give_up_us_ = 0;   // guarded by mutex_
  bool stalled_ = false;     // the audio thread's own
  std::thread thread_;
};

std::unique_ptr<AudioDevice> AudioDevice::open(int64_t start_us) {
  snd_lib_error_set_handler(ignore_audio_error);
  // The device and its thread take no signals: the program's handlers run on its own thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  std::unique_ptr<AudioDevice> device;
  snd_pcm_t* pcm = nullptr;
  snd_pcm_uframes_t buffer_frames = 0, period_frames = 0;
  // Opened without blocking, so that a device held by another program is not waited for.
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) == 0) {
    if (snd_pcm_nonblock(pcm, 0) == 0 &&
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate,
                           1, kDeviceLatencyUs) == 0 &&
        snd_pcm_get_params(pcm, &buffer_frames, &period_frames) == 0 &&
        wake_at_half_buffer(pcm, buffer_frames)) {
      device.reset(new AudioDevice(pcm, buffer_frames, start_us));
    } else {
      snd_pcm_close(pcm);
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return device;
}

AudioDevice::AudioDevice(snd_pcm_t* pcm, snd_pcm_uframes_t buffer_frames, int64_t start_us)
    : pcm_(pcm),
      chunk_(buffer_frames),
      lead_us_(frames_to_us(static_cast<int64_t>(buffer_frames)) + kLeadMarginUs),
      renderer_(start_us),
      thread_(&AudioDevice::play, this) {}

AudioDevice::~AudioDevice() {
  close(monotonic_us());
}

void AudioDevice::close(int64_t end_us) {
  if (closing_) return;
  {
    std::lock_guard lock(mutex_);
    renderer_.change(end_us, 0);
    close_frame_ = renderer_.frame_at(end_us) + ToneRenderer::kRampSamples;
    give_up_us_ = monotonic_us() + lead_us_ + kLongestCloseUs;
  }
  closing_ = true;
  thread_.join();
  snd_pcm_close(pcm_);
}

bool AudioDevice::finished() {
  if (!closing_) return false;
  if (monotonic_us() > give_up_us_) stalled_ = true;
  return stalled_ || (renderer_.next_frame() >= close_frame_ && !renderer_.sounding());
}

snd_pcm_sframes_t AudioDevice::prepare_chunk() {
  auto buffer_frames = static_cast<snd_pcm_sframes_t>(chunk_.size());
  snd_pcm_sframes_t room = snd_pcm_avail(pcm_);
  if (room < 0) return snd_pcm_recover(pcm_, static_cast<int>(room), 1) < 0 ? -1 : 0;
  if (room == 0) return 0;
  room = std::min(room, buffer_frames);
  // A sound server cannot tell its delay until its stream runs: count what the buffer holds.
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(pcm_, &delay) < 0) delay = buffer_frames - room;
  int64_t now = monotonic_us();
  int64_t heard_us = now + frames_to_us(delay);
  // A device that holds more than the lead would play changes not yet made: lead more.
  int64_t needed_us = frames_to_us(delay + room) + kLeadMarginUs;
  if (needed_us > lead_us_) lead_us_ = std::min(needed_us, kLargestLeadUs);
  // The device's clock and ours drift apart, and an underrun loses time: catch up when off,
  // and never render a time still to come.
  int64_t due = renderer_.frame_at(heard_us - lead_us_);
  bool ahead_of_clock = renderer_.next_frame() + room > renderer_.frame_at(now);
  if (ahead_of_clock || std::abs(frames_to_us(due - renderer_.next_frame())) > kDriftToleranceUs) {
    renderer_.jump_to(due);
  }
  return room;
}

void AudioDevice::play() {
  auto fail = [this] { failed_ = true; };
  for (;;) {
    int ready = snd_pcm_wait(pcm_, kWaitTimeoutMs);
    if (ready < 0 && snd_pcm_recover(pcm_, ready, 1) < 0) return fail();
    snd_pcm_sframes_t count;
    {
      std::lock_guard lock(mutex_);
      if (finished()) break;
      count = prepare_chunk();
      if (count < 0) return fail();
      renderer_.render(std::span(chunk_.data(), static_cast<size_t>(count)));
    }
    if (count == 0) continue;
    snd_pcm_sframes_t written = snd_pcm_writei(pcm_, chunk_.data(), static_cast<size_t>(count));
    if (written < 0 && snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) return fail();
  }
  if (stalled_) {
    snd_pcm_drop(pcm_);  // waiting for a stalled device to drain would wait for ever
  } else {
    snd_pcm_drain(pcm_);
  }
}

}  // namespace

std::unique_ptr<Speaker> open_audio_device(int64_t start_us) {
  return AudioDevice::open(start_us);
}

}  // namespace con
