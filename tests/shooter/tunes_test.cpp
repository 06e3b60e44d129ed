// The four melodies as the speaker plays them: pitches, lengths and the silences between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/sound/tone.h"
#include "game_script.h"
#include "shooter/shooter.h"
#include "support/fresh_directory.h"
#include "support/listening.h"

namespace shooter {
namespace {

using con::testing::HeardSound;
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

// As a recording of the run hears the game's own tune: each note at its pitch and length, and
// the whole tune as long as its steps with a gap after every note.
TEST(Tune, VictoryRecordedSoundsEveryNoteAtItsPitchAndLength) {
  con::testing::FreshDirectory dir;
  const std::string path = dir.path() + "/victory.wav";
  VirtualRun run;
  run.speaker_wav(path).run(tune_victory);
  constexpr int kGapMs = 20;
  int total_ms = 0;
  std::vector<Sound> notes;
  for (const Sound& step : testing::kVictorySteps) {
    total_ms += static_cast<int>(step.ms) + (step.hz ? kGapMs : 0);
    if (step.hz) notes.push_back(step);
  }
  const std::vector<int16_t> pcm = con::testing::read_wav(path).pcm;
  ASSERT_EQ(pcm.size(), static_cast<size_t>(total_ms * con::kSampleRate / 1000));

  const std::vector<HeardSound> heard = con::testing::heard_sounds(pcm);
  ASSERT_EQ(heard.size(), notes.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE("note " + std::to_string(i + 1));
    EXPECT_NEAR(con::testing::pitch_of(pcm, heard[i]), notes[i].hz, notes[i].hz * 0.01);
    EXPECT_NEAR(heard[i].ms(), static_cast<double>(notes[i].ms), notes[i].ms * 0.01);
  }
  const double heard_ms =
      (heard.back().end - heard.front().begin) / con::testing::kSamplesPerMs + kGapMs;
  EXPECT_NEAR(heard_ms, total_ms, total_ms * 0.01);
}

}  // namespace
}  // namespace shooter
