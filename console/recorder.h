// A mono 16-bit PCM WAV file of everything the speaker gave, silences included, written as
// the run goes and completed when closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "speaker.h"
#include "tone.h"

namespace con {

class WavRecorder : public Speaker {
 public:
  // Records from `start_us` on; null when the file cannot be made.
  static std::unique_ptr<WavRecorder> create(const std::string& path, int64_t start_us);
  ~WavRecorder() override;  // completes the file with what it holds, when not closed

  void set_tone(int hz, int64_t at_us) override;
  void close(int64_t end_us) override;

 private:
  WavRecorder(std::FILE* file, int64_t start_us);
  void render_until(int64_t at_us);
  void write_header();
  void finish_file();

  std::FILE* file_;
  ToneRenderer renderer_;
  uint32_t data_bytes_ = 0;
};

}  // namespace con
