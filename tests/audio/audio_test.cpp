// The speaker through a real sound server, as a desktop user hears it: a private PulseAudio or
// PipeWire with a null sink, the programs on a pseudo-terminal, what reaches the sink recorded
// off its monitor. Every path the speaker can take is tried against the server it reaches.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/base/clock.h"
#include "console/sound/tone.h"
#include "support/fresh_directory.h"
#include "support/listening.h"
#include "support/pty_session.h"
#include "support/sound_server.h"

namespace con::testing {
namespace {

constexpr size_t kDropout = kSampleRate / 1000;  // 1 ms of silence inside a note splits it
constexpr size_t kSilenceAfter = kSampleRate / 10;
// Key to sink through PipeWire's open stream once another client has let go of a long cycle
// (1024 samples: a lead of 45 ms and more), with room for a loaded machine.
constexpr double kShortPipeWireLatencyMs = 20;

// Polls, without a tight bound: true once `done` holds.
template <typename Condition>
bool eventually(Condition done, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (done()) return true;
    pause_ms(100);
  }
  return done();
}

enum class Server { kPulseAudio, kPipeWire };

// A way the speaker reaches a server: SPEAKER_OUTPUT as set, and the server it then reaches.
struct Path {
  const char* name;
  const char* setting;
  Server server;
  // The cycle another client holds PipeWire's graph at, 0 for none. A graph at the speaker's
  // own short cycle misses one now and then on a loaded machine, whoever plays: a minimal
  // client's notes break there too. The benchmark measures it.
  int graph_quantum;
  // Key to sink as the path goes at its shortest, with room for a loaded machine: a buffer
  // grown for a dry spell and kept after it, or a lead kept, is heard 60 ms or more later.
  double short_latency_ms;
  // How far a heard tone's length may be off. PipeWire's 48 kHz graph takes the speaker's
  // 44.1 kHz and the recorder takes the sink back to it, each resampled in 1024-sample cycles:
  // a tone comes out 0.7 to 1 ms longer than it went in, and the first of a new stream up to
  // 4 ms longer now and then.
  double length_tolerance_ms;
};

std::unique_ptr<SoundServer> start_server(Server server) {
  if (server == Server::kPipeWire) return std::make_unique<PipeWireServer>();
  return std::make_unique<PulseServer>();
}

// The console library's demo on a pseudo-terminal, its sound sent to a private server whose
// sink is recorded from before the demo starts.
class Audio : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    server_ = start_server(GetParam().server);
    if (!server_->failure().empty())
      GTEST_SKIP() << "no private sound server: " << server_->failure();
    if (GetParam().graph_quantum > 0) {
      ASSERT_TRUE(pipewire()->force_quantum(GetParam().graph_quantum));
    }
    recorder_.emplace(*server_);
    ASSERT_TRUE(recorder_->flowing());
  }
  // The demo started, with anything the test sets up before it.
  void start_demo() {
    std::vector<std::string> environment = server_->environment();
    environment.push_back(std::string("SPEAKER_OUTPUT=") + GetParam().setting);
    demo_.emplace(TEXTSUITE_TEST_BIN_DIR "/console_demo", environment);
    ASSERT_TRUE(demo_->wait_for_text("DEMO"));
  }
  PipeWireServer* pipewire() { return dynamic_cast<PipeWireServer*>(server_.get()); }
  void TearDown() override {
    if (!demo_) return;
    demo_->send("q");
    EXPECT_EQ(demo_->wait_exit(), 0);
  }

  // The sounds recorded once `count` of them have ended.
  std::vector<HeardSound> sounds_until(size_t count) {
    std::vector<HeardSound> sounds;
    eventually(
        [&] {
          std::vector<int16_t> pcm = recorder_->samples();
          sounds = heard_sounds(pcm, kDropout);
          return sounds.size() >= count && pcm.size() - sounds.back().end > kSilenceAfter;
        },
        10);
    return sounds;
  }

  // The device opens with the first tone: the tone must not lose its start to the opening, the
  // first time or when it opens again after a silence.
  void expect_first_tones_whole() {
    demo_->send("t");
    ASSERT_TRUE(demo_->wait_for_text("KEY 116"));
    ASSERT_TRUE(eventually([&] { return server_->playback_streams() == 0; }, 5));
    demo_->send("x");
    ASSERT_TRUE(demo_->wait_for_text("KEY 120"));
    demo_->send("t");
    ASSERT_TRUE(demo_->wait_for_text("KEY 116"));

    std::vector<HeardSound> sounds = sounds_until(2);
    ASSERT_EQ(sounds.size(), 2u);
    std::vector<int16_t> pcm = recorder_->samples();
    for (const HeardSound& sound : sounds) {
      EXPECT_NEAR(sound.ms(), 200, GetParam().length_tolerance_ms);
      EXPECT_NEAR(pitch_of(pcm, sound), timer_pitch(440), 440 * 0.005);
    }
  }

  // Milliseconds from the key sent to the start of its sound at the sink.
  double latency_ms(int64_t sent_us, const HeardSound& sound) const {
    return static_cast<double>(recorder_->time_of(sound.begin) - sent_us) / 1000;
  }

  std::unique_ptr<SoundServer> server_;
  std::optional<SinkRecorder> recorder_;
  std::optional<PtySession> demo_;
};

TEST_P(Audio, AProgramOpensNoStreamBeforeItsFirstToneAndClosesItAfterASilence) {
  ASSERT_NO_FATAL_FAILURE(start_demo());
  pause_ms(500);
  EXPECT_EQ(server_->playback_streams(), 0) << "waiting for a key, before any tone";
  demo_->send("t");
  EXPECT_TRUE(eventually([&] { return server_->playback_streams() == 1; }, 5));
  ASSERT_TRUE(demo_->wait_for_text("KEY 116"));
  EXPECT_TRUE(eventually([&] { return server_->playback_streams() == 0; }, 5))
      << "the stream goes once the speaker has been silent a while";
}

// The device opens with the first tone: the tone must not lose its start to the opening, the
// first time or when the device opens again after a silence.
TEST_P(Audio, TheFirstToneAndTheFirstAfterALongSilenceAreHeardWhole) {
  ASSERT_NO_FATAL_FAILURE(start_demo());
  expect_first_tones_whole();
}

// Another client holds the graph at a long cycle: once it lets go, the next opening is heard as
// soon as ever.
class AudioGraphAt1024 : public Audio {};

TEST_P(AudioGraphAt1024, TheLatencyComesBackOnceTheGraphIsLetGo) {
  ASSERT_NO_FATAL_FAILURE(start_demo());
  demo_->send("t");
  ASSERT_TRUE(demo_->wait_for_text("KEY 116"));
  ASSERT_TRUE(pipewire()->force_quantum(0));
  ASSERT_TRUE(eventually([&] { return server_->playback_streams() == 0; }, 5));
  demo_->send("t");  // opens the stream again
  ASSERT_TRUE(demo_->wait_for_text("KEY 116"));
  const size_t before = sounds_until(2).size();
  demo_->send("x");
  ASSERT_TRUE(demo_->wait_for_text("KEY 120"));
  const int64_t sent_us = monotonic_us();
  demo_->send("t");
  ASSERT_TRUE(demo_->wait_for_text("KEY 116"));

  // A short cycle may break the tone on a loaded machine: its start is what is measured.
  std::vector<HeardSound> sounds = sounds_until(before + 1);
  ASSERT_GT(sounds.size(), before);
  EXPECT_LT(latency_ms(sent_us, sounds[before]), kShortPipeWireLatencyMs);
}

// A program held up in the middle of a tone starves the device, which opens again with a longer
// buffer; once it has played a clean stretch and closed, the next opening is short.
TEST_P(Audio, ADrySpellLeavesNoLatencyAfterTheNextSilence) {
  ASSERT_NO_FATAL_FAILURE(start_demo());
  demo_->send("o");
  pause_ms(400);
  demo_->signal(SIGSTOP);
  pause_ms(150);
  demo_->signal(SIGCONT);
  ASSERT_TRUE(demo_->wait_for_text("KEY 111"));
  ASSERT_TRUE(eventually([&] { return server_->playback_streams() == 0; }, 5));
  const size_t before = sounds_until(1).size();
  demo_->send("x");
  ASSERT_TRUE(demo_->wait_for_text("KEY 120"));
  const int64_t sent_us = monotonic_us();
  demo_->send("t");
  ASSERT_TRUE(demo_->wait_for_text("KEY 116"));

  // A loaded machine may break the tone: its start is what is measured.
  std::vector<HeardSound> sounds = sounds_until(before + 1);
  ASSERT_GT(sounds.size(), before);
  EXPECT_LT(latency_ms(sent_us, sounds[before]), GetParam().short_latency_ms);
}

TEST_P(Audio, ARunOfNotesReachesTheSinkWithoutADropout) {
  ASSERT_NO_FATAL_FAILURE(start_demo());
  demo_->send("r");
  ASSERT_TRUE(demo_->wait_for_text("KEY 114"));

  std::vector<HeardSound> sounds = sounds_until(20);
  std::string heard;
  for (const HeardSound& sound : sounds) {
    heard += " " + std::to_string(static_cast<int>(sound.begin / kSamplesPerMs)) + "+" +
             std::to_string(static_cast<int>(sound.ms()));
  }
  ASSERT_EQ(sounds.size(), 20u) << "a note broken up comes out as more; heard (ms+ms):" << heard;
  std::vector<int16_t> pcm = recorder_->samples();
  for (size_t note = 0; note < sounds.size(); ++note) {
    SCOPED_TRACE("note " + std::to_string(note + 1));
    EXPECT_NEAR(sounds[note].ms(), 80, GetParam().length_tolerance_ms);
    EXPECT_NEAR(pitch_of(pcm, sounds[note]), timer_pitch(262 + 25 * static_cast<int>(note)), 1);
  }
}

// With both servers running, each setting sends the tone where it says: PipeWire first when
// nothing is set, PulseAudio by its own library or through ALSA as asked.
TEST(SpeakerOutput, TheSettingChoosesThePath) {
  PulseServer pulse;
  PipeWireServer pipewire;
  if (!pulse.failure().empty()) GTEST_SKIP() << "no private PulseAudio: " << pulse.failure();
  if (!pipewire.failure().empty()) GTEST_SKIP() << "no private PipeWire: " << pipewire.failure();
  // PulseAudio's settings, with PipeWire's runtime folder, where its socket is.
  std::vector<std::string> both;
  for (const std::string& setting : pulse.environment()) {
    if (!setting.starts_with("XDG_RUNTIME_DIR=")) both.push_back(setting);
  }
  for (const std::string& setting : pipewire.environment()) {
    if (setting.starts_with("XDG_RUNTIME_DIR=")) both.push_back(setting);
  }
  struct Case {
    const char* setting;
    bool on_pipewire;
    const char* stream_name;  // as PulseAudio lists it
  };
  for (const Case& c :
       {Case{"", true, ""}, Case{"pipewire", true, ""}, Case{"pulse", false, "textsuite speaker"},
        Case{"alsa", false, "ALSA Playback"}}) {
    SCOPED_TRACE(std::string("SPEAKER_OUTPUT=") + c.setting);
    std::vector<std::string> environment = both;
    environment.push_back(std::string("SPEAKER_OUTPUT=") + c.setting);
    PtySession demo(TEXTSUITE_TEST_BIN_DIR "/console_demo", environment);
    ASSERT_TRUE(demo.wait_for_text("DEMO"));
    demo.send("o");
    SoundServer& chosen = c.on_pipewire ? static_cast<SoundServer&>(pipewire) : pulse;
    SoundServer& other = c.on_pipewire ? static_cast<SoundServer&>(pulse) : pipewire;
    EXPECT_TRUE(eventually([&] { return chosen.playback_streams() == 1; }, 5));
    EXPECT_EQ(other.playback_streams(), 0);
    if (!c.on_pipewire) {
      EXPECT_NE(pulse.stream_names().find(c.stream_name), std::string::npos);
    }
    ASSERT_TRUE(demo.wait_for_text("KEY 111"));
    demo.send("q");
    EXPECT_EQ(demo.wait_exit(), 0);
  }
}

// A setting that names no path, or a path that cannot be had, leaves the run silent and says so
// once the program has ended.
TEST(SpeakerOutput, APathThatCannotBeHadIsSaidAfterTheRun) {
  FreshDirectory empty;
  for (const char* setting : {"pipewire", "pulse", "alsa:textsuite-no-such-device", "oss"}) {
    SCOPED_TRACE(setting);
    PtySession demo(
        TEXTSUITE_TEST_BIN_DIR "/console_demo",
        {std::string("SPEAKER_OUTPUT=") + setting, "XDG_RUNTIME_DIR=" + empty.path(),
         "PULSE_SERVER=unix:" + empty.path() + "/none", "PIPEWIRE_REMOTE", "SPEAKER_WAV="});
    ASSERT_TRUE(demo.wait_for_text("DEMO"));
    demo.send("t");
    ASSERT_TRUE(demo.wait_for_text("KEY 116"));
    demo.send("q");
    EXPECT_EQ(demo.wait_exit(), 0);
    EXPECT_NE(demo.raw_output().find(std::string("SPEAKER_OUTPUT=") + setting + ": "),
              std::string::npos);
    EXPECT_NE(demo.raw_output().find("the run was silent"), std::string::npos);
  }
}

std::string path_name(const ::testing::TestParamInfo<Path>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Paths, Audio,
                         ::testing::Values(Path{"AlsaToPulseAudio", "alsa", Server::kPulseAudio, 0,
                                                40, 2},
                                           Path{"PulseAudio", "", Server::kPulseAudio, 0, 40, 2},
                                           Path{"PipeWire", "", Server::kPipeWire, 1024, 70, 5}),
                         path_name);
INSTANTIATE_TEST_SUITE_P(Paths, AudioGraphAt1024,
                         ::testing::Values(Path{"PipeWire", "pipewire", Server::kPipeWire, 1024, 0,
                                                5}),
                         path_name);

}  // namespace
}  // namespace con::testing
