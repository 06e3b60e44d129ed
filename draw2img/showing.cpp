/*
 * Works out which looks a viewer sees and for how long. A film's blocks first become showings on
 * one time line, then blinking ones are cut where the blink phase changes, and equal neighbours
 * are merged into one shot. A single block skips the time line.
 */
#include "draw2img/showing.h"

#include <algorithm>

#include "console/screen/render.h"

namespace draw2img {
namespace {

constexpr uint8_t kColourMask = 15;
constexpr uint8_t kBlackBackground = 0;

bool has_blinking_cells(const Canvas& block) {
  return std::any_of(block.cells.begin(), block.cells.end(),
                     [](uint8_t cell) { return cell > kColourMask; });
}

// Two equal blocks in a row thus become one shot of 600 ms instead of two of 300.
void add(std::vector<Shot>& shots, const Look& look, int duration_ms) {
  if (!shots.empty() && shots.back().look == look) {
    shots.back().duration_ms += duration_ms;
  } else {
    shots.push_back({look, duration_ms});
  }
}

// A drawn block and the time it stands on the screen, in ms from the first drawn one.
struct Showing {
  const Canvas* block;
  int start_ms;
  int end_ms;
};

// The results point into `blocks`, which must outlive them.
std::vector<Showing> showings(std::span<const Canvas> blocks) {
  std::vector<Showing> drawn;
  int now_ms = 0;
  for (const Canvas& block : blocks) {
    if (!draw::is_hidden_block(block)) drawn.push_back({&block, now_ms, now_ms});
    // A hidden block adds its pause to the one drawn before it: drawn, hidden, drawn gives 0 to
    // 600 and 600 to 900 ms. Until something is drawn the clock stays at 0.
    if (!drawn.empty()) {
      now_ms += draw::kFramePauseMs;
      drawn.back().end_ms = now_ms;
    }
    if (draw::is_last_block(block)) break;
  }
  return drawn;
}

}  // namespace

Look look_of(const Canvas& block, bool blink_visible) {
  Look look;
  for (int i = 0; i < draw::kCanvasCells; ++i) {
    const uint8_t cell = block.cells[i];
    const bool blinking = cell > kColourMask;
    // A cell of 20 shows colour 4 while visible and 0 while hidden; a cell of 4 shows 4 in both
    // phases.
    look.colours[i] = blinking && !blink_visible ? kBlackBackground : cell & kColourMask;
  }
  return look;
}

std::vector<Shot> film_shots(std::span<const Canvas> blocks, bool blink) {
  std::vector<Shot> shots;
  for (const Showing& showing : showings(blocks)) {
    if (!blink || !has_blinking_cells(*showing.block)) {
      add(shots, look_of(*showing.block, true), showing.end_ms - showing.start_ms);
      continue;
    }
    for (int from = showing.start_ms; from < showing.end_ms;) {
      // Phases count from the film's start, not the block's, so blinking runs on evenly across
      // blocks. A block that starts in mid-phase first gets the rest of that phase; even phases
      // are the visible ones.
      const int phase = from / con::kBlinkHalfPeriodMs;
      const int to = std::min(showing.end_ms, (phase + 1) * con::kBlinkHalfPeriodMs);
      add(shots, look_of(*showing.block, phase % 2 == 0), to - from);
      from = to;
    }
  }
  return shots;
}

std::vector<Shot> still_shots(const Canvas& block, bool blink) {
  if (!blink || !has_blinking_cells(block)) return {{look_of(block, true), 0}};
  return {{look_of(block, true), con::kBlinkHalfPeriodMs},
          {look_of(block, false), con::kBlinkHalfPeriodMs}};
}

}  // namespace draw2img
