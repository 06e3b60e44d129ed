// The patterns the printer fills rectangles with beside its shades: its own cross-hatches and
// the ones a job sends down.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "lpt2pdf/page.h"

namespace lpt2pdf {

// The printer's cross-hatch pattern of this number (1 to 6: horizontal, vertical, rising and
// falling diagonal lines, a square grid, a diagonal grid); none for any other number.
std::shared_ptr<const Tile> cross_hatch(int number);
// A pattern as a job sends it down: a header, then its rows of one bit a dot. None when the
// header or the rows are not whole or not of a format the printer takes.
std::shared_ptr<const Tile> downloaded_pattern(std::span<const uint8_t> data);

}  // namespace lpt2pdf
