// The four melodies: the start of level 1, the start of levels 2 to 6, defeat and victory.
#include <array>
#include <span>

#include "console/console.h"
#include "shooter/shooter.h"

namespace shooter {
namespace {

constexpr int kGapMs = 20;  // after every note, so that equal notes sound apart
constexpr int kRest = 0;

struct Step {
  int hz;  // kRest: silence of its own length
  int ms;
};

constexpr std::array<Step, 8> kFirstLevel{{
    {262, 300},
    {262, 300},
    {262, 300},
    {262, 600},
    {333, 300},
    {262, 300},
    {333, 300},
    {396, 300},
}};

constexpr std::array<Step, 6> kLevelStart{{
    {262, 300},
    {333, 300},
    {396, 300},
    {kRest, 300},
    {523, 300},
    {657, 600},
}};

constexpr std::array<Step, 10> kDefeat{{
    {333, 300},
    {333, 300},
    {333, 300},
    {333, 300},
    {kRest, 20},
    {352, 300},
    {333, 300},
    {296, 300},
    {333, 300},
    {262, 600},
}};

// The second run of seven is the first raised by 264 Hz.
constexpr std::array<Step, 17> kVictory{{
    {262, 100},
    {296, 100},
    {333, 100},
    {352, 100},
    {396, 100},
    {440, 100},
    {498, 100},
    {526, 100},
    {560, 100},
    {597, 100},
    {616, 100},
    {660, 100},
    {704, 100},
    {762, 100},
    {kRest, 300},
    {762, 600},
    {792, 600},
}};

void play_tune(std::span<const Step> steps) {
  for (const Step& step : steps) {
    if (step.hz == kRest) {
      con::delay_ms(step.ms);
    } else {
      play_note(step.hz, step.ms);
    }
  }
}

}  // namespace

void play_note(int hz, int ms) {
  con::tone_on(hz);
  con::delay_ms(ms);
  con::tone_off();
  con::delay_ms(kGapMs);
}

void tune_first_level() {
  play_tune(kFirstLevel);
}
void tune_level_start() {
  play_tune(kLevelStart);
}
void tune_defeat() {
  play_tune(kDefeat);
}
void tune_victory() {
  play_tune(kVictory);
}

}  // namespace shooter
