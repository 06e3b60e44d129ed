#include "console/sound/recorder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/base/clock.h"
#include "console/base/stop_flags.h"

namespace con {
namespace {

constexpr int kBytesPerSample = 2;
constexpr uint32_t kWavHeaderBytes = 44;
constexpr uint32_t kLargestWavData = 0xFFFFFFFFu - kWavHeaderBytes;
constexpr size_t kChunkSamples = 4096;
// A reader that takes nothing for this long at the end gets nothing more.
constexpr int kReaderGiveUpMs = 500;
// At most this much (about three minutes of sound) waits for a reader; past it the recording
// stops, as on a full disk.
constexpr size_t kMostWaiting = 16u << 20;

void put_le(unsigned char*& at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *at++ = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

void put_tag(unsigned char*& at, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) *at++ = static_cast<unsigned char>(tag[i]);
}

// Plain arithmetic into a buffer, so that a signal handler may build it.
std::array<unsigned char, kWavHeaderBytes> wav_header(uint32_t data_bytes) {
  std::array<unsigned char, kWavHeaderBytes> header;
  unsigned char* at = header.data();
  put_tag(at, "RIFF");
  put_le(at, kWavHeaderBytes - 8 + data_bytes, 4);
  put_tag(at, "WAVE");
  put_tag(at, "fmt ");
  put_le(at, 16, 4);  // the size of the format chunk
  put_le(at, 1, 2);   // integer PCM
  put_le(at, 1, 2);   // mono
  put_le(at, kSampleRate, 4);
  put_le(at, kSampleRate * kBytesPerSample, 4);
  put_le(at, kBytesPerSample, 2);
  put_le(at, 8 * kBytesPerSample, 2);
  put_tag(at, "data");
  put_le(at, data_bytes, 4);
  return header;
}

}  // namespace

std::unique_ptr<WavRecorder> WavRecorder::create(const std::string& path, int64_t start_us) {
  // Not inherited by a printer command. A named pipe opens when its reader comes; a resize
  // meanwhile is no reason to give up, a stop is.
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR && !stop_requested());
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode))
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<WavRecorder>(new WavRecorder(fd, path, start_us));
}

WavRecorder::WavRecorder(int fd, std::string path, int64_t start_us)
    : fd_(fd), path_(std::move(path)), renderer_(start_us) {
  auto header = wav_header(0);
  append(header.data(), header.size());
}

WavRecorder::~WavRecorder() {
  if (fd_ >= 0) finish_file();
}

size_t WavRecorder::write_some(const char* bytes, size_t count) {
  size_t sent = 0;
  while (sent < count && error_ == 0) {
    ssize_t n = ::write(fd_, bytes + sent, count - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;  // the reader takes the rest later
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      break;
    }
    file_bytes_ += static_cast<uint32_t>(n);
    sent += static_cast<size_t>(n);
  }
  return sent;
}

bool WavRecorder::append(const unsigned char* bytes, size_t count) {
  if (!waiting_.empty() && !send_waiting()) return false;
  if (waiting_.empty()) {
    const size_t sent = write_some(reinterpret_cast<const char*>(bytes), count);
    bytes += sent;
    count -= sent;
  }
  if (count == 0 || error_ != 0) return error_ == 0;
  // No allocation in a signal handler: there the bytes the reader has not taken are lost.
  if (in_handler_ || waiting_.size() + count > kMostWaiting) {
    reader_stopped_ = true;
    error_ = EAGAIN;
    return false;
  }
  waiting_.append(reinterpret_cast<const char*>(bytes), count);
  return true;
}

bool WavRecorder::send_waiting() {
  waiting_.erase(0, write_some(waiting_.data(), waiting_.size()));
  return error_ == 0;
}

void WavRecorder::drain_waiting() {
  while (!waiting_.empty() && error_ == 0 && !stop_requested()) {
    pollfd room{fd_, POLLOUT, 0};
    if (::poll(&room, 1, kReaderGiveUpMs) == 0) break;
    send_waiting();
  }
  if (!waiting_.empty() && error_ == 0) {
    reader_stopped_ = true;
    error_ = EAGAIN;
  }
  waiting_.clear();
}

uint32_t WavRecorder::data_bytes() const {
  uint32_t held = file_bytes_ > kWavHeaderBytes ? file_bytes_ - kWavHeaderBytes : 0;
  return held - held % kBytesPerSample;  // the whole samples, whatever was cut off after them
}

// Rewritten in place, so it goes even onto a full disk.
void WavRecorder::write_header() {
  if (file_bytes_ < kWavHeaderBytes) return;
  auto header = wav_header(data_bytes());
  [[maybe_unused]] ssize_t n = ::pwrite(fd_, header.data(), header.size(), 0);
}

void WavRecorder::render_until(int64_t at_us) {
  std::array<int16_t, kChunkSamples> samples;
  std::array<unsigned char, kBytesPerSample * kChunkSamples> bytes;
  int64_t left = renderer_.frame_at(at_us) - renderer_.next_frame();
  while (left > 0 && error_ == 0 && data_bytes() + kBytesPerSample <= kLargestWavData) {
    int64_t room = (kLargestWavData - data_bytes()) / kBytesPerSample;
    size_t count = static_cast<size_t>(std::min<int64_t>({left, room, int64_t{samples.size()}}));
    renderer_.render(std::span(samples.data(), count));
    for (size_t i = 0; i < count; ++i) {
      auto value = static_cast<uint16_t>(samples[i]);
      bytes[2 * i] = static_cast<unsigned char>(value & 0xFF);
      bytes[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
    if (!append(bytes.data(), kBytesPerSample * count)) return;
    left -= static_cast<int64_t>(count);
  }
}

void WavRecorder::set_tone(int hz, int64_t at_us) {
  if (fd_ < 0) return;
  busy_ = true;
  render_until(at_us);
  renderer_.change(at_us, hz);
  renderer_.apply_due();  // so that a crash handler finds nothing waiting
  busy_ = false;
}

void WavRecorder::close(int64_t end_us) {
  if (fd_ < 0) return;
  busy_ = true;
  // A tone still sounding fades out, as it does on the device, rather than end in a click.
  constexpr int64_t kFadeUs =
      (ToneRenderer::kRampSamples + 1) * kMicrosecondsPerSecond / kSampleRate;
  render_until(end_us);
  if (renderer_.sounding()) {
    renderer_.change(end_us, 0);
    render_until(end_us + kFadeUs);
  }
  drain_waiting();
  finish_file();
}

void WavRecorder::close_from_handler(int64_t end_us) {
  if (fd_ < 0) return;
  in_handler_ = true;
  if (!busy_ && !renderer_.changes_waiting()) render_until(end_us);
  finish_file();  // write(2), pwrite and close alone: safe in the handler
}

void WavRecorder::finish_file() {
  write_header();
  ::close(fd_);
  fd_ = -1;
}

std::string WavRecorder::problem() const {
  if (error_ == 0) return {};
  char line[64];
  std::snprintf(line, sizeof line, "%.1f s",
                static_cast<double>(data_bytes()) / (kBytesPerSample * kSampleRate));
  const char* cause = reader_stopped_ ? "its reader took no more" : std::strerror(error_);
  return "the recording " + path_ + " stops at " + line + ": " + cause;
}

}  // namespace con
