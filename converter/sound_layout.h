// The sound file the converter writes and the plotter reads: a 64-byte header, the samples
// of the picture's three bands, and silence to the length the header declares.
#pragma once

#include <cstdint>

#include "converter/picture_layout.h"

namespace sound_layout {

constexpr int kHeaderBytes = 64;
constexpr int kSamples = picture_layout::kBands * picture_layout::kColumns;
constexpr int kSilenceBytes = 1567;
constexpr int kDataBytes = kSamples + kSilenceBytes;
constexpr uint8_t kMidLevel = 128;  // silence in unsigned 8-bit samples

}  // namespace sound_layout
