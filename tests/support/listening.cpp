/*
 * Finds the tones in PCM samples and measures their pitch, so that a recording can be compared
 * with the notes expected of it. heard_sounds marks the stretches by level, and pitch_of times the
 * zero crossings inside one of them, over the same samples. read_wav gets such samples from a file
 * through Python's wave module.
 */
#include "support/listening.h"

#include <cmath>
#include <cstdio>

#include "support/shell_command.h"

namespace con::testing {
namespace {

constexpr int kHalfLevel = ToneRenderer::kLevel / 2;

}  // namespace

std::vector<HeardSound> heard_sounds(const std::vector<int16_t>& pcm, size_t silence_between) {
  std::vector<HeardSound> found;
  for (size_t i = 0; i < pcm.size(); ++i) {
    if (std::abs(pcm[i]) < kHalfLevel) continue;
    // end is one past the last loud sample, so the difference counts the quiet samples between; a
    // gap of exactly silence_between still joins.
    if (found.empty() || i - found.back().end > silence_between) found.push_back({i, i});
    found.back().end = i + 1;
  }
  return found;
}

std::vector<double> crossings(const std::vector<int16_t>& pcm, size_t begin, size_t end) {
  std::vector<double> at;
  for (size_t i = begin + 1; i < end; ++i) {
    if ((pcm[i - 1] < 0) != (pcm[i] < 0)) {
      // Interpolates between the two samples: -100 at 9 and 300 at 10 cross at 9.25. Their signs
      // differ, so the divisor is never zero.
      at.push_back(static_cast<double>(i - 1) +
                   static_cast<double>(pcm[i - 1]) / (pcm[i - 1] - pcm[i]));
    }
  }
  return at;
}

double pitch_of(const std::vector<int16_t>& pcm, const HeardSound& sound) {
  std::vector<double> at = crossings(pcm, sound.begin, sound.end);
  if (at.size() < 3) return 0;
  double half_cycles = static_cast<double>(at.size() - 1);
  // Three crossings span two half cycles, one full wave.
  return half_cycles / 2 * kSampleRate / (at.back() - at.front());
}

WavFile read_wav(const std::string& path) {
  std::string command =
      "python3 -c 'import sys, wave\n"
      "w = wave.open(sys.argv[1])\n"
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n"
      "sys.stdout.flush()\n"
      "sys.stdout.buffer.write(w.readframes(w.getnframes()))' " +
      shell_quoted(path);
  WavFile wav;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return wav;
  // The newline is read by fgetc because whitespace in the format would also swallow sample bytes
  // that look like whitespace.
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
