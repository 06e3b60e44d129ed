/*
 * Finds the cells in which two looks differ and paints an area of cells as colour numbers. Looks
 * are stored column by column but pixels row by row, so both functions index with column *
 * kCanvasRows + row.
 */
#include "draw2img/raster.h"

#include <algorithm>
#include <cstring>

namespace draw2img {

CellArea changed_area(const Look& before, const Look& after) {
  // Starts inside out, so the first difference sets all four bounds. Differences at (3, 5) and
  // (10, 2) give column 3, row 2, 8 columns and 4 rows.
  int first_column = draw::kCanvasColumns, last_column = -1;
  int first_row = draw::kCanvasRows, last_row = -1;
  for (int column = 0; column < draw::kCanvasColumns; ++column) {
    for (int row = 0; row < draw::kCanvasRows; ++row) {
      const int i = column * draw::kCanvasRows + row;
      if (before.colours[i] == after.colours[i]) continue;
      first_column = std::min(first_column, column);
      // Columns are walked in rising order, so the latest is the largest; rows start over in each
      // column and need the max.
      last_column = column;
      first_row = std::min(first_row, row);
      last_row = std::max(last_row, row);
    }
  }
  if (last_column < 0) return {0, 0, 0, 0};
  return {first_column, first_row, last_column - first_column + 1, last_row - first_row + 1};
}

std::vector<uint8_t> raster(const Look& look, CellSize cell, CellArea area) {
  const size_t width = static_cast<size_t>(area.columns) * cell.width;
  std::vector<uint8_t> pixels(width * area.rows * cell.height);
  uint8_t* out = pixels.data();
  for (int row = area.row; row < area.row + area.rows; ++row) {
    // Only the top line of a row of cells is built cell by cell; the rest are copies of it.
    uint8_t* first_line = out;
    for (int column = area.column; column < area.column + area.columns; ++column) {
      std::memset(out, look.colours[column * draw::kCanvasRows + row], cell.width);
      out += cell.width;
    }
    for (int line = 1; line < cell.height; ++line, out += width)
      std::memcpy(out, first_line, width);
  }
  return pixels;
}

}  // namespace draw2img
