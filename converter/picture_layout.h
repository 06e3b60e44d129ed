// The picture the plotter writes and the converter reads back: a 1,078-byte header, then
// three bands, each a separator row and one row per sample level, and a final separator row.
#pragma once

#include <array>
#include <cstdint>

namespace picture_layout {

constexpr int kHeaderBytes = 1078;  // file header, information header and palette
constexpr int kBands = 3;
constexpr int kColumns = 705;  // samples per band, and pixels per row
constexpr int kRowPadding = 3;
constexpr int kRowBytes = kColumns + kRowPadding;
constexpr int kLevels = 256;  // one level row per sample value, level 0 first
constexpr int kRows = kBands * (1 + kLevels) + 1;
constexpr uint8_t kInk = 0;     // dots, separator rows and row padding: palette entry 0
constexpr uint8_t kPaper = 14;  // background of the level rows: palette entry 14

using Band = std::array<uint8_t, kColumns>;
using Samples = std::array<Band, kBands>;

}  // namespace picture_layout
