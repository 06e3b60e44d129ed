// Listening to PCM as a person would: the stretches of tone between silences and their pitch,
// and WAV files opened by a standard reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/sound/tone.h"

namespace con::testing {

constexpr double kSamplesPerMs = kSampleRate / 1000.0;

// One stretch of tone between silences, from where it first reaches half its level to where it
// last does: the fades count half, as the ear takes them.
struct HeardSound {
  size_t begin;
  size_t end;
  double ms() const { return (end - begin) / kSamplesPerMs; }
};

// Sounds apart by less silence than `silence_between` (samples) are heard as one.
constexpr size_t kSilenceBetweenSounds = 5 * kSampleRate / 1000;
std::vector<HeardSound> heard_sounds(const std::vector<int16_t>& pcm,
                                     size_t silence_between = kSilenceBetweenSounds);

// Where the wave crosses zero between `begin` and `end`, in samples, both ways.
std::vector<double> crossings(const std::vector<int16_t>& pcm, size_t begin, size_t end);

double pitch_of(const std::vector<int16_t>& pcm, const HeardSound& sound);

struct WavFile {
  int channels = 0, sample_bytes = 0, rate = 0;
  long frames = -1;
  std::vector<int16_t> pcm;
};

// Through Python's own reader, as a user's tools would open it.
WavFile read_wav(const std::string& path);

}  // namespace con::testing
