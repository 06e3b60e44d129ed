// The speaker of a run on the terminal: the host's audio device, or a WAV recording of the
// whole run when SPEAKER_WAV names a file. Without either the run is silent, timed the same.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tone.h"

namespace con {

// Nanoseconds on CLOCK_MONOTONIC, the clock the delays are timed on.
int64_t monotonic_ns();

class Speaker {
 public:
  virtual ~Speaker() = default;  // closes the output; what was played stays played
  // hz 0: silence.
  virtual void set_tone(int hz, int64_t at_ns) = 0;
  // How long after its stamp a change is heard.
  virtual int64_t latency_ns() const { return 0; }
};

// From SPEAKER_WAV: the recording, else the audio device; null when neither can be had.
std::unique_ptr<Speaker> open_speaker();

// A mono 16-bit PCM WAV file of everything the speaker gave from `start_ns` on, silences
// included, written as the run goes and completed when closed.
class WavRecorder : public Speaker {
 public:
  // Null when the file cannot be made.
  static std::unique_ptr<WavRecorder> create(const std::string& path, int64_t start_ns);
  ~WavRecorder() override;

  void set_tone(int hz, int64_t at_ns) override;
  // Ends the recording at `end_ns` and completes the file.
  void close(int64_t end_ns);

 private:
  WavRecorder(std::FILE* file, int64_t start_ns);
  void render_until(int64_t at_ns);
  void write_header();

  std::FILE* file_;
  ToneRenderer renderer_;
  uint32_t data_bytes_ = 0;
};

}  // namespace con
