// The timeline as an output plays it: an output whose delay shows only after its first passes
// (a sound server's cycle, a dry spell) makes the tone later, never shorter.
#include "console/sound/playhead.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/listening.h"

namespace con::testing {
namespace {

constexpr int64_t kPassUs = 5'000;
constexpr int64_t kPassFrames = kSampleRate * kPassUs / 1'000'000;

struct Output {
  const char* name;
  int64_t opened_us;      // the first pass: the output took this long to open
  int64_t first_held_us;  // what the output says it holds on its first passes
  int64_t later_held_us;  // and once its stream runs
  int late_from_pass;
};

class PlayheadOutputs : public ::testing::TestWithParam<Output> {};

// A 200 ms tone at 100 ms, played pass by pass from the output's opening on: every sample of it
// is rendered once, at the lead the output needs.
TEST_P(PlayheadOutputs, AToneIsHeardWholeHoweverTheDelayShows) {
  const Output& output = GetParam();
  ToneRenderer renderer(0);
  renderer.change(100'000, 440);
  renderer.change(300'000, 0);
  Playhead playhead;
  std::vector<int16_t> heard;
  for (int pass = 0; pass < 100; ++pass) {
    int64_t now = output.opened_us + pass * kPassUs;
    int64_t held = pass < output.late_from_pass ? output.first_held_us : output.later_held_us;
    int64_t due = playhead.place(renderer, now, held, kPassFrames);
    std::vector<int16_t> chunk(static_cast<size_t>(due));
    renderer.render(chunk);
    heard.insert(heard.end(), chunk.begin(), chunk.end());
  }
  std::vector<HeardSound> sounds = heard_sounds(heard, 1);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].ms(), 200, 0.1);
  EXPECT_GE(playhead.lead_us(), output.later_held_us);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, PlayheadOutputs,
    ::testing::Values(Output{"steady", 95'000, 10'000, 10'000, 0},
                      Output{"slow_opening_then_server_cycle", 130'000, 0, 25'000, 2},
                      Output{"slow_opening_then_dry_spell", 160'000, 10'000, 60'000, 10}),
    [](const ::testing::TestParamInfo<Output>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace con::testing
