#include "recorder.h"

#include <algorithm>
#include <array>

#include "clock.h"

namespace con {
namespace {

constexpr int kBytesPerSample = 2;
constexpr uint32_t kWavHeaderBytes = 44;
constexpr uint32_t kLargestWavData = 0xFFFFFFFFu - kWavHeaderBytes;

void put_le(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

}  // namespace

std::unique_ptr<WavRecorder> WavRecorder::create(const std::string& path, int64_t start_us) {
  std::FILE* file = std::fopen(path.c_str(), "wbe");  // not inherited by a printer command
  if (!file) return nullptr;
  return std::unique_ptr<WavRecorder>(new WavRecorder(file, start_us));
}

WavRecorder::WavRecorder(std::FILE* file, int64_t start_us) : file_(file), renderer_(start_us) {
  write_header();
}

WavRecorder::~WavRecorder() {
  if (file_) finish_file();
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

void WavRecorder::render_until(int64_t at_us) {
  std::array<int16_t, 4096> samples;
  std::array<unsigned char, 2 * 4096> bytes;
  int64_t left = renderer_.frame_at(at_us) - renderer_.next_frame();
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

void WavRecorder::set_tone(int hz, int64_t at_us) {
  if (!file_) return;
  render_until(at_us);
  renderer_.change(at_us, hz);
}

void WavRecorder::close(int64_t end_us) {
  if (!file_) return;
  // A tone still sounding fades out, as it does on the device, rather than end in a click.
  constexpr int64_t kFadeUs =
      (ToneRenderer::kRampSamples + 1) * kMicrosecondsPerSecond / kSampleRate;
  render_until(end_us);
  if (renderer_.sounding()) {
    renderer_.change(end_us, 0);
    render_until(end_us + kFadeUs);
  }
  finish_file();
}

void WavRecorder::finish_file() {
  std::rewind(file_);
  write_header();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace con
