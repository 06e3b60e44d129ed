#include "console/sound/audio_device.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "console/base/clock.h"
#include "console/sound/playhead.h"
#include "console/sound/tone.h"

namespace con {
namespace {

// The library reports to standard error by default, which is the user's screen here.
void ignore_audio_error(const char*, int, const char*, int, const char*, ...) {}

// Asked for; the device grants what it can. A sound server breaks a buffer of a few
// milliseconds up under load; a longer one is heard later and costs no fewer wake-ups, since
// the server asks for every period.
constexpr unsigned kBufferUs = 15'000;
constexpr unsigned kPeriodUs = 5'000;
// The thread is woken once this many periods are free and writes them in one pass: each pass
// costs a wake-up of the program and of a sound server, whatever it writes. A period stays
// queued. (PulseAudio's plugin wakes the thread every period all the same.)
constexpr snd_pcm_uframes_t kPeriodsPerPass = 2;
// A device that runs dry while a tone sounds takes each period more than the buffer holds (a
// sound server with a long cycle of its own): it is opened again with a buffer four times as
// long, up to this.
constexpr unsigned kLargestBufferUs = 120'000;
// A longer buffer is kept for the next opening only while the device still takes more at once
// than the short buffer leaves room for; once it takes less, the next opening is short again.
constexpr int64_t kShortBufferServesUs = kBufferUs - kPeriodUs;
// The first passes of an opening fill the buffer: they say nothing of how the device takes.
constexpr int kFillingPasses = 3;
constexpr int kWaitTimeoutMs = 100;
constexpr int kAudioThreadPriority =
    10;  // low among real-time threads: a sound server's are higher
// The device is closed once it has been silent this long, so that the sound server sleeps.
constexpr int64_t kCloseAfterSilenceUs = 1'000'000;
// A device that stops taking samples is given this long after its last sound to finish, so a
// stalled sound server cannot hold the program's end.
constexpr int64_t kLongestCloseUs = 200'000;

// The PCM as the device granted it.
struct Pcm {
  snd_pcm_t* handle = nullptr;
  snd_pcm_uframes_t buffer_frames = 0;
  snd_pcm_uframes_t period_frames = 0;
};

// At least one period is kept queued, whatever the device grants.
snd_pcm_uframes_t periods_free_at_most(const Pcm& pcm) {
  return std::max<snd_pcm_uframes_t>(pcm.buffer_frames / pcm.period_frames, 2) - 1;
}

// Opened without blocking, so that a device held by another program is not waited for.
bool open_pcm(Pcm& pcm, const std::string& device, unsigned buffer_us,
              snd_pcm_uframes_t periods_per_pass) {
  snd_lib_error_set_handler(ignore_audio_error);
  if (snd_pcm_open(&pcm.handle, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) != 0) {
    return false;
  }
  snd_pcm_t* h = pcm.handle;
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  snd_pcm_sw_params_t* sw;
  snd_pcm_sw_params_alloca(&sw);
  unsigned period_us = kPeriodUs;
  bool ready =
      snd_pcm_nonblock(h, 0) == 0 && snd_pcm_hw_params_any(h, hw) >= 0 &&
      snd_pcm_hw_params_set_access(h, hw, SND_PCM_ACCESS_RW_INTERLEAVED) == 0 &&
      snd_pcm_hw_params_set_format(h, hw, SND_PCM_FORMAT_S16) == 0 &&
      snd_pcm_hw_params_set_channels(h, hw, 1) == 0 &&
      snd_pcm_hw_params_set_rate_resample(h, hw, 1) == 0 &&
      snd_pcm_hw_params_set_rate(h, hw, kSampleRate, 0) == 0 &&
      snd_pcm_hw_params_set_buffer_time_near(h, hw, &buffer_us, nullptr) == 0 &&
      snd_pcm_hw_params_set_period_time_near(h, hw, &period_us, nullptr) == 0 &&
      snd_pcm_hw_params(h, hw) == 0 &&
      snd_pcm_get_params(h, &pcm.buffer_frames, &pcm.period_frames) == 0 &&
      snd_pcm_sw_params_current(h, sw) == 0 &&
      snd_pcm_sw_params_set_avail_min(
          h, sw, pcm.period_frames * std::min(periods_per_pass, periods_free_at_most(pcm))) == 0 &&
      snd_pcm_sw_params_set_start_threshold(h, sw, 1) == 0 && snd_pcm_sw_params(h, sw) == 0;
  if (!ready) {
    snd_pcm_close(h);
    pcm.handle = nullptr;
  }
  return ready;
}

// Plays the timeline on the device from a thread of its own, a lead behind the clock: every
// change is heard `lead` after its stamp, at its exact sample. Nothing is opened before the
// first tone, and the device is closed after a second of silence; the next tone opens it again.
class AudioDevice : public Speaker {
 public:
  AudioDevice(std::string device, int64_t start_us, std::string asked_by)
      : device_(std::move(device)), asked_by_(std::move(asked_by)), renderer_(start_us) {}
  ~AudioDevice() override { close(monotonic_us()); }
  void set_tone(int hz, int64_t at_us) override;
  void close(int64_t end_us) override;
  std::string problem() const override;

 private:
  void run();
  // Plays until the device has been silent a while, the run ends, or the device fails.
  void play(Pcm& pcm);
  // The number of samples to render now, the timeline moved to where the device needs it;
  // 0 when there is no room yet, -1 when the device failed.
  snd_pcm_sframes_t prepare_chunk(const Pcm& pcm, int64_t& quiet_since_us);
  // Whether the device's answer says it ran dry during a tone with a buffer that can grow.
  bool ran_dry(snd_pcm_sframes_t answer);
  // A starved device opens again longer; a longer buffer stays only while the device's typical
  // take still needs it.
  unsigned next_buffer_us();
  bool finished();

  const std::string device_;
  const std::string asked_by_;
  std::mutex mutex_;
  std::condition_variable woken_;
  ToneRenderer renderer_;    // guarded by mutex_
  Playhead playhead_;        // guarded by mutex_
  bool closing_ = false;     // guarded by mutex_
  int64_t close_frame_ = 0;  // guarded by mutex_
  int64_t give_up_us_ = 0;   // guarded by mutex_
  std::atomic<bool> failed_{false};
  bool unopened_ = false;  // the audio thread's own, read once it has ended
  bool stalled_ = false;   // the audio thread's own, as are the three below
  bool starved_ = false;   // the device ran dry while a tone sounded
  bool toning_ = false;    // a tone sounds in what is being written
  unsigned buffer_us_ = kBufferUs;
  // How much the device took between passes, in frames, for the next opening's buffer.
  std::vector<snd_pcm_sframes_t> takes_;
  snd_pcm_sframes_t room_ = 0;               // free in the buffer at this pass
  snd_pcm_sframes_t free_after_write_ = -1;  // -1 until the first write of an opening
  bool waited_ = false;                      // the pass follows a wait for the device
  int passes_ = 0;
  int64_t early_us_ = 0;  // the audio thread's own: how long until the rest of the room is due
  std::vector<int16_t> chunk_;
  std::thread thread_;  // started by the first tone
};

void AudioDevice::set_tone(int hz, int64_t at_us) {
  if (failed_) return;  // nobody plays the changes any more
  {
    std::lock_guard lock(mutex_);
    // Silence on a silent speaker changes nothing, and must not open the device.
    if (closing_ || (hz == 0 && !renderer_.sounding())) return;
    renderer_.change(at_us, hz);
  }
  if (!thread_.joinable()) {
    if (hz == 0) return;
    // The thread, and the device's own threads it starts, take no signals: the program's
    // handlers run on its own thread.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    thread_ = std::thread(&AudioDevice::run, this);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  woken_.notify_one();
}

void AudioDevice::close(int64_t end_us) {
  {
    std::lock_guard lock(mutex_);
    if (closing_) return;
    closing_ = true;
    // A silent speaker has nothing more to play, and a closed device stays closed.
    if (renderer_.sounding()) {
      renderer_.change(end_us, 0);
      close_frame_ = renderer_.frame_at(end_us) + ToneRenderer::kRampSamples;
    }
    give_up_us_ = monotonic_us() + playhead_.lead_us() + kLongestCloseUs;
  }
  woken_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::string AudioDevice::problem() const {
  if (asked_by_.empty() || !unopened_) return {};
  return asked_by_ + ": the ALSA device '" + device_ + "' cannot be opened; the run was silent";
}

bool AudioDevice::finished() {
  if (!closing_) return false;
  if (monotonic_us() > give_up_us_) stalled_ = true;
  return stalled_ || (renderer_.next_frame() >= close_frame_ && !renderer_.sounding());
}

void AudioDevice::run() {
  // Real-time scheduling where the system grants it, as sound servers give their clients: a
  // busy machine then does not hold the thread up past what the buffer holds.
  sched_param priority{};
  priority.sched_priority = kAudioThreadPriority;
  pthread_setschedparam(pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &priority);
  for (;;) {
    {
      // Closed, the device waits for a tone without a wake-up of its own.
      std::unique_lock lock(mutex_);
      woken_.wait(lock, [this] { return closing_ || renderer_.sounding(); });
      if (!renderer_.sounding()) return;
    }
    Pcm pcm;
    // A buffer made longer for a server's long cycle is topped up every period: that cycle
    // takes more than the one period that two-period passes leave queued.
    if (!open_pcm(pcm, device_, buffer_us_, buffer_us_ == kBufferUs ? kPeriodsPerPass : 1)) {
      failed_ = true;
      unopened_ = true;
      return;
    }
    chunk_.resize(pcm.buffer_frames);
    takes_.clear();
    free_after_write_ = -1;
    waited_ = false;
    passes_ = 0;
    play(pcm);
    snd_pcm_close(pcm.handle);
    if (failed_ || stalled_) return;
    buffer_us_ = next_buffer_us();
    starved_ = false;
    std::lock_guard lock(mutex_);
    if (closing_) return;
  }
}

snd_pcm_sframes_t AudioDevice::prepare_chunk(const Pcm& pcm, int64_t& quiet_since_us) {
  auto buffer_frames = static_cast<snd_pcm_sframes_t>(pcm.buffer_frames);
  early_us_ = 0;
  const int64_t silent = renderer_.silence_ahead();
  toning_ = silent == 0;
  snd_pcm_sframes_t room = snd_pcm_avail(pcm.handle);
  if (ran_dry(room)) return 0;
  if (room < 0) return snd_pcm_recover(pcm.handle, static_cast<int>(room), 1) < 0 ? -1 : 0;
  room = std::min(room, buffer_frames);
  room_ = room;
  // A sound server cannot tell its delay until its stream runs: count what the buffer holds.
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(pcm.handle, &delay) < 0 || delay < buffer_frames - room) {
    delay = buffer_frames - room;
  }
  const int64_t now = monotonic_us();
  snd_pcm_sframes_t ready = playhead_.place(renderer_, now, frames_to_us(delay), room);
  if (waited_ && free_after_write_ >= 0 && ++passes_ > kFillingPasses) {
    takes_.push_back(room - free_after_write_);
  }
  if (silent != ToneRenderer::kAllSilent) quiet_since_us = now;
  // The rest waits until its time has come.
  if (ready < room) early_us_ = frames_to_us(room - ready);
  return ready;
}

unsigned AudioDevice::next_buffer_us() {
  if (starved_) return std::min(4 * buffer_us_, kLargestBufferUs);
  if (takes_.empty()) return buffer_us_;
  auto middle = takes_.begin() + static_cast<ptrdiff_t>(takes_.size() / 2);
  std::nth_element(takes_.begin(), middle, takes_.end());
  return frames_to_us(*middle) > kShortBufferServesUs ? buffer_us_ : kBufferUs;
}

bool AudioDevice::ran_dry(snd_pcm_sframes_t answer) {
  if (answer == -EPIPE && toning_ && buffer_us_ < kLargestBufferUs) starved_ = true;
  return starved_;
}

void AudioDevice::play(Pcm& pcm) {
  auto fail = [this] { failed_ = true; };
  int64_t quiet_since_us = monotonic_us();
  for (;;) {
    snd_pcm_sframes_t count;
    {
      std::lock_guard lock(mutex_);
      if (finished()) break;
      count = prepare_chunk(pcm, quiet_since_us);
      if (count < 0) return fail();
      if (starved_) break;
      if (!closing_ && monotonic_us() - quiet_since_us > kCloseAfterSilenceUs) {
        snd_pcm_drop(pcm.handle);  // what it still holds is silence
        return;
      }
      renderer_.render(std::span(chunk_.data(), static_cast<size_t>(count)));
    }
    free_after_write_ = room_;
    if (count > 0) {
      snd_pcm_sframes_t written =
          snd_pcm_writei(pcm.handle, chunk_.data(), static_cast<size_t>(count));
      if (ran_dry(written)) break;
      if (written < 0 && snd_pcm_recover(pcm.handle, static_cast<int>(written), 1) < 0) {
        return fail();
      }
      free_after_write_ = written < 0 ? -1 : room_ - written;
    }
    waited_ = early_us_ == 0;
    if (!waited_) {
      sleep_for_us(std::min(early_us_, frames_to_us(static_cast<int64_t>(pcm.period_frames))));
      continue;
    }
    int ready = snd_pcm_wait(pcm.handle, kWaitTimeoutMs);
    if (ran_dry(ready)) break;
    if (ready < 0 && snd_pcm_recover(pcm.handle, ready, 1) < 0) return fail();
  }
  if (stalled_ || starved_) {
    // A stalled device would be waited for for ever; a starved one opens again, longer.
    snd_pcm_drop(pcm.handle);
  } else {
    snd_pcm_drain(pcm.handle);
  }
}

}  // namespace

std::unique_ptr<Speaker> open_audio_device(const std::string& device, int64_t start_us,
                                           const std::string& asked_by) {
  return std::make_unique<AudioDevice>(device, start_us, asked_by);
}

}  // namespace con
