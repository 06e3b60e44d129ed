// Looks as pixels: each cell a block of one colour, one byte a pixel holding its colour number.
#pragma once

#include <cstdint>
#include <vector>

#include "draw2img/options.h"
#include "draw2img/showing.h"

namespace draw2img {

// A rectangle of cells, from cell (column, row) counted from 0.
struct CellArea {
  int column = 0;
  int row = 0;
  int columns = draw::kCanvasColumns;
  int rows = draw::kCanvasRows;
  bool operator==(const CellArea&) const = default;
};

// The smallest area that holds every cell in which the looks differ; no cells when they are
// equal.
CellArea changed_area(const Look& before, const Look& after);

// The area's pixels, row by row from the top.
std::vector<uint8_t> raster(const Look& look, CellSize cell, CellArea area = {});

}  // namespace draw2img
