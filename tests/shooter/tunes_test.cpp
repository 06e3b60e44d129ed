// The four melodies as the speaker plays them: pitches, lengths and the silences between.
#include <gtest/gtest.h>

#include "game_script.h"
#include "shooter/shooter.h"

namespace shooter {
namespace {

using testing::as_played;
using testing::Sound;
using testing::sounds;
using testing::VirtualRun;

struct TuneCase {
  const char* name;
  void (*tune)();
  std::vector<Sound> steps;  // hz 0: a rest
};

class Tune : public ::testing::TestWithParam<TuneCase> {};

TEST_P(Tune, PlaysItsStepsAndEndsSilent) {
  const TuneCase& c = GetParam();
  VirtualRun run;
  run.run(c.tune);
  const auto& tones = run.tones();
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(tones.front().at_ms, 0);
  EXPECT_EQ(tones.back().hz, 0);
  EXPECT_EQ(sounds(tones, 0, tones.size() - 1), as_played(c.steps));
  EXPECT_EQ(run.now_ms(), tones.back().at_ms + 20);  // the last note's gap closes the tune
}

INSTANTIATE_TEST_SUITE_P(
    Shooter, Tune,
    ::testing::Values(TuneCase{"first_level",
                               tune_first_level,
                               {{262, 300},
                                {262, 300},
                                {262, 300},
                                {262, 600},
                                {333, 300},
                                {262, 300},
                                {333, 300},
                                {396, 300}}},
                      TuneCase{
                          "level_start",
                          tune_level_start,
                          {{262, 300}, {333, 300}, {396, 300}, {0, 300}, {523, 300}, {657, 600}}},
                      TuneCase{"defeat", tune_defeat, testing::kDefeatSteps},
                      TuneCase{"victory", tune_victory, testing::kVictorySteps}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tune, DefeatHoldsFortyMillisecondsOfSilenceAfterItsFourthNote) {
  VirtualRun run;
  run.run(tune_defeat);
  auto heard = sounds(run.tones(), 0, run.tones().size() - 1);
  ASSERT_GT(heard.size(), 8u);
  EXPECT_EQ(heard[7], (Sound{0, 40}));
  EXPECT_EQ(heard[1], (Sound{0, 20}));  // equal notes still sound apart
}

}  // namespace
}  // namespace shooter
