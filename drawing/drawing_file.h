// The picture and film files of the drawing program: the canvas's layout byte by byte, and the
// rules by which a film's blocks are played. Also read by the programs that convert the files.
#pragma once

#include <array>
#include <cstdint>

namespace draw {

constexpr int kCanvasColumns = 80;
constexpr int kCanvasRows = 24;
constexpr int kCanvasCells = kCanvasColumns * kCanvasRows;  // also the bytes of a picture file

constexpr uint8_t kEmptyCell = 0;
constexpr uint8_t kEndFrameCell = 255;  // every cell of a film's end frame

// Each block of a film stays this long on the screen, in three steps.
constexpr int kPauseSteps = 3;
constexpr int kPauseStepMs = 100;
constexpr int kFramePauseMs = kPauseSteps * kPauseStepMs;

// Cells column by column: cell (column, row) is element (column - 1) * 24 + (row - 1), the
// order of the picture file.
struct Canvas {
  std::array<uint8_t, kCanvasCells> cells{};

  uint8_t& at(int column, int row) { return cells[(column - 1) * kCanvasRows + (row - 1)]; }
  uint8_t at(int column, int row) const { return cells[(column - 1) * kCanvasRows + (row - 1)]; }
};

// A first cell of 255 hides a block; a last cell of 255 ends the film (the end frame is both).
inline bool is_hidden_block(const Canvas& block) {
  return block.at(1, 1) == kEndFrameCell;
}
inline bool is_last_block(const Canvas& block) {
  return block.at(kCanvasColumns, kCanvasRows) == kEndFrameCell;
}

}  // namespace draw
