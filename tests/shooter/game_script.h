// Scripts of whole games for the virtual-time runs, and readings of what they left.
//
// Every key is typed at time 0, so the keys wait through the start tune and the round loop takes
// exactly one per pass: the n-th key after ENTER is handled in the n-th pass of level 1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen/render.h"
#include "console/screen/screen.h"
#include "shooter/shooter.h"
#include "support/virtual_run.h"

namespace shooter::testing {

using con::testing::ToneEvent;
using con::testing::VirtualRun;

constexpr uint8_t kIdleKey = 'x';  // the round and the menu ignore it

// Attributes of the game's cells, as the screen holds them.
constexpr uint8_t kGreenOnBlack = 0x02;
constexpr uint8_t kRedOnBlack = 0x04;
constexpr uint8_t kBrownOnBlack = 0x06;
constexpr uint8_t kYellowOnBlack = 0x0E;
constexpr uint8_t kWhiteOnBlack = 0x0F;
constexpr uint8_t kBlinkingGreyOnBlack = 0x87;

// A pass with nothing to do.
inline VirtualRun& idle(VirtualRun& run, int passes) {
  for (int i = 0; i < passes; ++i) run.key(kIdleKey);
  return run;
}

inline VirtualRun& shoot(VirtualRun& run) {
  return run.extended(con::kScanUp);
}

inline VirtualRun& move(VirtualRun& run, uint8_t scan, int passes) {
  for (int i = 0; i < passes; ++i) run.extended(scan);
  return run;
}

// The cannon stays at column 30 and the target, back from its right turn, stands at 30 in
// pass 85: a hit at every level's rule, and no bomb of levels 4 to 6 falls near the cannon.
constexpr int kWinningPass = 85;
constexpr int kBonusAtWinningPass = 81;  // 85 less one for each 20 passes before it

inline VirtualRun& win_level(VirtualRun& run) {
  return shoot(idle(run, kWinningPass - 1));
}

inline VirtualRun& win_levels(VirtualRun& run, int levels) {
  for (int i = 0; i < levels; ++i) win_level(run);
  return run;
}

inline int count_tone(const VirtualRun& run, int hz) {
  return static_cast<int>(std::count_if(run.tones().begin(), run.tones().end(),
                                        [hz](const ToneEvent& e) { return e.hz == hz; }));
}

// A stretch of sound or silence (hz 0) and how long it lasted.
struct Sound {
  int hz;
  int64_t ms;
  bool operator==(const Sound&) const = default;
};

inline void PrintTo(const Sound& s, std::ostream* os) {
  *os << s.hz << " Hz " << s.ms << " ms";
}

// The sounds between tone events first and last (the last only ends the one before it).
inline std::vector<Sound> sounds(const std::vector<ToneEvent>& tones, size_t first, size_t last) {
  std::vector<Sound> out;
  for (size_t i = first; i < last; ++i) {
    out.push_back({tones[i].hz, tones[i + 1].at_ms - tones[i].at_ms});
  }
  return out;
}

// A tune's notes as they sound: each note followed by 20 ms of silence, a rest (hz 0) adding its
// own, and adjacent silences heard as one.
inline std::vector<Sound> as_played(const std::vector<Sound>& steps) {
  std::vector<Sound> out;
  for (const Sound& step : steps) {
    if (step.hz != 0) {
      out.push_back(step);
      out.push_back({0, 20});
    } else {
      out.back().ms += step.ms;
    }
  }
  out.pop_back();  // the last silence has no end to measure
  return out;
}

// The steps of the two tunes that whole games play, as written down (hz 0: a rest).
inline const std::vector<Sound> kDefeatSteps = {{333, 300}, {333, 300}, {333, 300}, {333, 300},
                                                {0, 20},    {352, 300}, {333, 300}, {296, 300},
                                                {333, 300}, {262, 600}};
inline const std::vector<Sound> kVictorySteps = {
    {262, 100}, {296, 100}, {333, 100}, {352, 100}, {396, 100}, {440, 100},
    {498, 100}, {526, 100}, {560, 100}, {597, 100}, {616, 100}, {660, 100},
    {704, 100}, {762, 100}, {0, 300},   {762, 600}, {792, 600}};

// The screens of a game in which the cannon moves right for `passes` passes while the target
// slides on: one for every pass the cannon moved in, after the screen before the first of them.
inline std::vector<con::Screen> moving_pass_screens(int passes = 30) {
  constexpr int kBarrelRow = 19;
  const auto barrel_column = [](const con::Screen& screen) {
    for (int column = 2; column < 80; ++column) {
      if (screen.at(column, kBarrelRow).code == con::kFullBlock) return column;
    }
    return 0;
  };
  VirtualRun run;
  run.record_frames().key(con::kKeyEnter);
  for (int i = 0; i < passes; ++i) run.extended(con::kScanRight);
  run.key(con::kKeySpace);
  run.run(shooter_main);
  std::vector<con::Screen> screens;
  int last_column = 0;
  for (const auto& frame : run.frames()) {
    const int column = barrel_column(frame.screen);
    if (column == 0) continue;
    if (column != last_column) screens.push_back(frame.screen);
    last_column = column;
  }
  return screens;
}

// The bytes a terminal receives for each of those passes, on average.
inline double bytes_per_pass(const std::vector<con::Screen>& screens, con::ColourDepth depth) {
  con::Renderer renderer(depth);
  std::string out;
  renderer.render(screens.front(), true, out);
  size_t pass_bytes = 0;
  for (size_t i = 1; i < screens.size(); ++i) {
    out.clear();
    renderer.render(screens[i], true, out);
    pass_bytes += out.size();
  }
  return static_cast<double>(pass_bytes) / static_cast<double>(screens.size() - 1);
}

inline std::string blocks(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "█";
  return s;
}

}  // namespace shooter::testing
