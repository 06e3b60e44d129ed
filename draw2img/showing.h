// What the drawing program shows of its files: the colour of each cell of the canvas, and for a
// film how long each sight stays on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "drawing/drawing_file.h"

namespace draw2img {

using draw::Canvas;

// The colour numbers 0 to 15 the cells show, in the canvas's order.
struct Look {
  std::array<uint8_t, draw::kCanvasCells> colours{};
  bool operator==(const Look&) const = default;
};

// A look and how long it stays; 0 for a still that stays for good.
struct Shot {
  Look look;
  int duration_ms = 0;
};

// A block drawn as draw draws it: a value above 15 is colour (value and 15), blinking, so in
// the hidden phase it shows the black background.
Look look_of(const Canvas& block, bool blink_visible);

// A film as draw plays it: each block stays for its pause, a block whose first cell is 255 is
// not drawn (the frame before stays), and the film ends after a block whose last cell is 255,
// or after its last whole block when it has no end frame. What stands before the first drawn
// frame is no part of the film. Blinking cells change at the renderer's pace, from the film's
// start, unless `blink` is false. Looks that follow an equal one lengthen it.
std::vector<Shot> film_shots(std::span<const Canvas> blocks, bool blink);

// One block as a picture: a still, or blinking for ever when it has blinking cells.
std::vector<Shot> still_shots(const Canvas& block, bool blink);

}  // namespace draw2img
