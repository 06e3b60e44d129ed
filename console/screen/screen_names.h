// The names every program shares for the text screen: its 16 colours, its text modes and the
// code page glyphs the programs draw with. The screen model and the console both use them.
#pragma once

#include <cstdint>

namespace con {

// The 16 colours of the text palette. Foregrounds take all 16, backgrounds the first 8; a
// foreground plus kBlink blinks.
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};
constexpr int kBlink = 16;

// The text modes of set_text_mode.
constexpr int kMode40Columns = 1;  // 40 x 25 colour
constexpr int kMode80Columns = 3;  // 80 x 25 colour

// The code page's glyphs the programs draw with.
constexpr uint8_t kLightShade = 176;        // ░
constexpr uint8_t kMediumShade = 177;       // ▒
constexpr uint8_t kDarkShade = 178;         // ▓
constexpr uint8_t kFullBlock = 219;         // █
constexpr uint8_t kSquare = 254;            // ■
constexpr uint8_t kFrameHorizontal = 205;   // ═
constexpr uint8_t kFrameVertical = 186;     // ║
constexpr uint8_t kFrameTopLeft = 201;      // ╔
constexpr uint8_t kFrameTopRight = 187;     // ╗
constexpr uint8_t kFrameBottomLeft = 200;   // ╚
constexpr uint8_t kFrameBottomRight = 188;  // ╝
constexpr uint8_t kFrameLeftJoin = 204;     // ╠
constexpr uint8_t kFrameRightJoin = 185;    // ╣

}  // namespace con
