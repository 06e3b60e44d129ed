#include "speaker.h"

#include <alsa/asoundlib.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace con {
namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr int kBytesPerSample = 2;
constexpr uint32_t kWavHeaderBytes = 44;
constexpr uint32_t kLargestWavData = 0xFFFFFFFFu - kWavHeaderBytes;

void put_le(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

}  // namespace

int64_t monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}

// ---- The recording -------------------------------------------------------------------------

std::unique_ptr<WavRecorder> WavRecorder::create(const std::string& path, int64_t start_ns) {
  std::FILE* file = std::fopen(path.c_str(), "wbe");  // not inherited by a printer command
  if (!file) return nullptr;
  return std::unique_ptr<WavRecorder>(new WavRecorder(file, start_ns));
}

WavRecorder::WavRecorder(std::FILE* file, int64_t start_ns) : file_(file), renderer_(start_ns) {
  write_header();
}

WavRecorder::~WavRecorder() {
  close(monotonic_ns());
}

void WavRecorder::write_header() {
  std::fputs("RIFF", file_);
  put_le(file_, kWavHeaderBytes - 8 + data_bytes_, 4);
  std::fputs("WAVEfmt ", file_);
  put_le(file_, 16, 4);  // the size of the format chunk
  put_le(file_, 1, 2);   // integer PCM
  put_le(file_, 1, 2);   // mono
  put_le(file_, kSampleRate, 4);
  put_le(file_, kSampleRate * kBytesPerSample, 4);
  put_le(file_, kBytesPerSample, 2);
  put_le(file_, 8 * kBytesPerSample, 2);
  std::fputs("data", file_);
  put_le(file_, data_bytes_, 4);
}

void WavRecorder::render_until(int64_t at_ns) {
  std::array<int16_t, 4096> samples;
  std::array<unsigned char, 2 * 4096> bytes;
  int64_t left = renderer_.frame_at(at_ns) - renderer_.next_frame();
  while (left > 0 && data_bytes_ + kBytesPerSample <= kLargestWavData) {
    int64_t room = (kLargestWavData - data_bytes_) / kBytesPerSample;
    size_t count = static_cast<size_t>(std::min<int64_t>({left, room, int64_t{samples.size()}}));
    renderer_.render(std::span(samples.data(), count));
    for (size_t i = 0; i < count; ++i) {
      auto value = static_cast<uint16_t>(samples[i]);
      bytes[2 * i] = static_cast<unsigned char>(value & 0xFF);
      bytes[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
    std::fwrite(bytes.data(), 1, kBytesPerSample * count, file_);
    data_bytes_ += static_cast<uint32_t>(kBytesPerSample * count);
    left -= static_cast<int64_t>(count);
  }
}

void WavRecorder::set_tone(int hz, int64_t at_ns) {
  if (!file_) return;
  render_until(at_ns);
  renderer_.change(at_ns, hz);
}

void WavRecorder::close(int64_t end_ns) {
  if (!file_) return;
  // A tone still sounding fades out, as it does on the device, rather than end in a click.
  constexpr int64_t kFadeNs = (ToneRenderer::kRampSamples + 1) * kNanosPerSecond / kSampleRate;
  render_until(end_ns);
  if (renderer_.sounding()) {
    renderer_.change(end_ns, 0);
    render_until(end_ns + kFadeNs);
  }
  std::rewind(file_);
  write_header();
  std::fclose(file_);
  file_ = nullptr;
}

// ---- The audio device ----------------------------------------------------------------------

namespace {

// The library reports to standard error by default, which is the user's screen here.
void ignore_audio_error(const char*, int, const char*, int, const char*, ...) {}

constexpr unsigned kDeviceLatencyUs = 6000;  // asked for; the device grants what it can
constexpr int64_t kLeadMarginNs = 1'000'000;
constexpr int64_t kLargestLeadNs = 100'000'000;
constexpr int64_t kDriftToleranceNs = 2'000'000;
constexpr int kWaitTimeoutMs = 100;
// A device that stops taking samples is given this long after its last sound to finish, so a
// stalled sound server cannot hold the program's end.
constexpr int64_t kLongestCloseNs = 200'000'000;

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
  static std::unique_ptr<AudioDevice> open(int64_t start_ns);
  ~AudioDevice() override;
  void set_tone(int hz, int64_t at_ns) override {
    if (failed_) return;  // nobody plays the changes any more
    std::lock_guard lock(mutex_);
    renderer_.change(at_ns, hz);
  }
  int64_t latency_ns() const override { return lead_ns_; }

 private:
  AudioDevice(snd_pcm_t* pcm, snd_pcm_uframes_t buffer_frames, int64_t start_ns);
  void play();
  // The number of samples to render now, the timeline moved to where the device needs it;
  // 0 when there is no room yet, -1 when the device failed.
  snd_pcm_sframes_t prepare_chunk();
  bool finished();
  int64_t frames_to_ns(int64_t frames) const { return frames * kNanosPerSecond / kSampleRate; }

  snd_pcm_t* pcm_;
  std::vector<int16_t> chunk_;
  std::atomic<int64_t> lead_ns_;
  std::mutex mutex_;
  ToneRenderer renderer_;  // guarded by mutex_
  std::atomic<bool> closing_{false};
  std::atomic<bool> failed_{false};
  int64_t close_frame_ = 0;  // guarded by mutex_
  int64_t give_up_ns_ = 0;   // guarded by mutex_
  bool stalled_ = false;     // the audio thread's own
  std::thread thread_;
};

std::unique_ptr<AudioDevice> AudioDevice::open(int64_t start_ns) {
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
      device.reset(new AudioDevice(pcm, buffer_frames, start_ns));
    } else {
      snd_pcm_close(pcm);
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return device;
}

AudioDevice::AudioDevice(snd_pcm_t* pcm, snd_pcm_uframes_t buffer_frames, int64_t start_ns)
    : pcm_(pcm),
      chunk_(buffer_frames),
      lead_ns_(frames_to_ns(static_cast<int64_t>(buffer_frames)) + kLeadMarginNs),
      renderer_(start_ns),
      thread_(&AudioDevice::play, this) {}

AudioDevice::~AudioDevice() {
  int64_t now = monotonic_ns();
  {
    std::lock_guard lock(mutex_);
    renderer_.change(now, 0);
    close_frame_ = renderer_.frame_at(now) + ToneRenderer::kRampSamples;
    give_up_ns_ = now + lead_ns_ + kLongestCloseNs;
  }
  closing_ = true;
  thread_.join();
  snd_pcm_close(pcm_);
}

bool AudioDevice::finished() {
  if (!closing_) return false;
  if (monotonic_ns() > give_up_ns_) stalled_ = true;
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
  int64_t now = monotonic_ns();
  int64_t heard_ns = now + frames_to_ns(delay);
  // A device that holds more than the lead would play changes not yet made: lead more.
  int64_t needed_ns = frames_to_ns(delay + room) + kLeadMarginNs;
  if (needed_ns > lead_ns_) lead_ns_ = std::min(needed_ns, kLargestLeadNs);
  // The device's clock and ours drift apart, and an underrun loses time: catch up when off,
  // and never render a time still to come.
  int64_t due = renderer_.frame_at(heard_ns - lead_ns_);
  bool ahead_of_clock = renderer_.next_frame() + room > renderer_.frame_at(now);
  if (ahead_of_clock || std::abs(frames_to_ns(due - renderer_.next_frame())) > kDriftToleranceNs) {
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

std::unique_ptr<Speaker> open_speaker() {
  int64_t start = monotonic_ns();
  const char* recording = std::getenv("SPEAKER_WAV");
  if (recording && *recording) return WavRecorder::create(recording, start);
  return AudioDevice::open(start);
}

}  // namespace con
