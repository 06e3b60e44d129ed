// The 16 text colours as the colour graphics adapter shows them, by colour number.
#pragma once

#include <array>
#include <cstdint>

namespace con {

struct Rgb {
  uint8_t red, green, blue;
};

// 6 is brown, not dark yellow.
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

}  // namespace con
