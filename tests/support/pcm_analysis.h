// Sound as a listener measures it: stretches of tone between silences, their lengths and
// pitches by zero crossings, and WAV files read through Python's own reader.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/tone.h"

namespace con::testing {

constexpr double kSamplesPerMs = kSampleRate / 1000.0;
constexpr size_t kSilenceBetweenSounds = 5 * kSampleRate / 1000;
constexpr int kHalfLevel = ToneRenderer::kLevel / 2;

// One stretch of tone between silences, from where it first reaches half its level to where it
// last does: the fades count half, as the ear takes them.
struct Sound {
  size_t begin;
  size_t end;
  double ms() const { return (end - begin) / kSamplesPerMs; }
};

inline std::vector<Sound> sounds_in(const std::vector<int16_t>& pcm,
                                    size_t silence_between = kSilenceBetweenSounds) {
  std::vector<Sound> found;
  for (size_t i = 0; i < pcm.size(); ++i) {
    if (std::abs(pcm[i]) < kHalfLevel) continue;
    if (found.empty() || i - found.back().end > silence_between) found.push_back({i, i});
    found.back().end = i + 1;
  }
  return found;
}

// Where the wave crosses zero between `begin` and `end`, in samples, both ways.
inline std::vector<double> crossings(const std::vector<int16_t>& pcm, size_t begin, size_t end) {
  std::vector<double> at;
  for (size_t i = begin + 1; i < end; ++i) {
    if ((pcm[i - 1] < 0) != (pcm[i] < 0)) {
      at.push_back(static_cast<double>(i - 1) +
                   static_cast<double>(pcm[i - 1]) / (pcm[i - 1] - pcm[i]));
    }
  }
  return at;
}

inline double pitch_of(const std::vector<int16_t>& pcm, const Sound& sound) {
  std::vector<double> at = crossings(pcm, sound.begin, sound.end);
  if (at.size() < 3) return 0;
  double half_cycles = static_cast<double>(at.size() - 1);
  return half_cycles / 2 * kSampleRate / (at.back() - at.front());
}

struct WavFile {
  int channels = 0, sample_bytes = 0, rate = 0;
  long frames = -1;
  std::vector<int16_t> pcm;
};

// Through Python's own reader, as a user's tools would open it.
inline WavFile read_wav(const std::string& path) {
  std::string command =
      "python3 -c 'import sys, wave\n"
      "w = wave.open(sys.argv[1])\n"
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n"
      "sys.stdout.flush()\n"
      "sys.stdout.buffer.write(w.readframes(w.getnframes()))' '" +
      path + "'";
  WavFile wav;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return wav;
  if (std::fscanf(pipe, "%d %d %d %ld", &wav.channels, &wav.sample_bytes, &wav.rate, &wav.frames) ==
          4 &&
      std::fgetc(pipe) == '\n') {
    int low, high;
    while ((low = std::fgetc(pipe)) != EOF && (high = std::fgetc(pipe)) != EOF) {
      wav.pcm.push_back(static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8))));
    }
  }
  pclose(pipe);
  return wav;
}

}  // namespace con::testing
