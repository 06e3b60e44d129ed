// A film's timing as draw plays it, and the looks of blinking cells.
#include "draw2img/showing.h"

#include <gtest/gtest.h>

#include <vector>

namespace draw2img {
namespace {

// The first and last cells are set apart from the fill because they steer the playing: a first
// cell of 255 hides the block, and a last cell of 255 ends the film after a drawn block.
Canvas block(uint8_t first, uint8_t fill = 1, uint8_t last = 1) {
  Canvas canvas;
  canvas.cells.fill(fill);
  canvas.at(1, 1) = first;
  canvas.at(draw::kCanvasColumns, draw::kCanvasRows) = last;
  return canvas;
}

const Canvas kEnd = block(255, 255, 255);

// Which drawn block each shot shows (by its first cell) and for how long.
std::vector<std::pair<int, int>> timeline(const std::vector<Canvas>& film, bool blink = true) {
  // colours[0] is cell (1, 1), so the cases tell their blocks apart by the first value given to
  // block().
  std::vector<std::pair<int, int>> shown;
  for (const Shot& shot : film_shots(film, blink))
    shown.emplace_back(shot.look.colours[0], shot.duration_ms);
  return shown;
}

TEST(FilmShots, PlayAsDrawPlaysThem) {
  struct Case {
    const char* name;
    std::vector<Canvas> film;
    std::vector<std::pair<int, int>> shown;
  } cases[] = {
      {"each frame 300 ms, the last 600 with the end frame's pause",
       {block(1), block(2), block(3), kEnd},
       {{1, 300}, {2, 300}, {3, 600}}},
      {"a hidden block keeps the frame before for its pause",
       {block(1), block(255, 2), block(3), kEnd},
       {{1, 600}, {3, 600}}},
      {"hidden blocks before the first drawn one are no part of the film",
       {block(255, 2), block(4), kEnd},
       {{4, 600}}},
      {"no end frame: every whole frame with its pause",
       {block(1), block(2)},
       {{1, 300}, {2, 300}}},
      {"a drawn block with a last cell of 255 ends the film; blocks after it are never read",
       {block(1), block(2, 1, 255), block(3), kEnd},
       {{1, 300}, {2, 300}}},
      {"equal frames in a row are one look", {block(5), block(5), kEnd}, {{5, 900}}},
      {"a film of its end frame alone shows nothing", {kEnd}, {}},
  };
  for (const Case& c : cases) {
    // Blinking is off, so the durations are the pauses alone: 300 ms a block, with the pause of a
    // hidden block or the end frame added to the frame still on screen.
    EXPECT_EQ(timeline(c.film, false), c.shown) << c.name;
  }
}

TEST(FilmShots, BlinkingCellsChangeEveryQuarterSecondFromTheStart) {
  Canvas blinking = block(1);
  blinking.at(40, 12) = 16 + 14;  // blinking yellow
  // Columns are stored one after another, so cell (40, 12) is at 39 * 24 + 11 = 947.
  const int cell = 39 * draw::kCanvasRows + 11;
  // The second block has its fill of 1 in the watched cell, which is why the last shot shows 1.
  std::vector<Shot> shots = film_shots(std::vector<Canvas>{blinking, block(2), kEnd}, true);
  std::vector<std::pair<int, int>> shown;
  for (const Shot& shot : shots) shown.emplace_back(shot.look.colours[cell], shot.duration_ms);
  // 0-250 shown, 250-300 hidden; then the next frame has no blinking cell.
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{14, 250}, {0, 50}, {1, 600}}));

  std::vector<Shot> steady = film_shots(std::vector<Canvas>{blinking, kEnd}, false);
  ASSERT_EQ(steady.size(), 1u);
  EXPECT_EQ(steady[0].look.colours[cell], 14);
  EXPECT_EQ(steady[0].duration_ms, 600);
}

TEST(StillShots, BlinkForEverOnlyWhenACellBlinks) {
  Canvas picture = block(1);
  // Blinking is allowed here but no cell blinks, so one shot is enough.
  EXPECT_EQ(still_shots(picture, true).size(), 1u);
  picture.at(2, 2) = 255;  // blinking white
  std::vector<Shot> shots = still_shots(picture, true);
  // The first shot has the cell lit, the second has it black. Index 24 + 1 is cell (2, 2), and 255
  // keeps only its colour, 15.
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].look.colours[draw::kCanvasRows + 1], 15);
  EXPECT_EQ(shots[1].look.colours[draw::kCanvasRows + 1], 0);
  EXPECT_EQ(still_shots(picture, false).size(), 1u);
}

}  // namespace
}  // namespace draw2img
