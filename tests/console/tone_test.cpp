// The speaker as a listener hears it: tone timelines rendered to PCM and measured by their
// zero crossings, and the WAV recording of a real run on a pseudo-terminal.
#include "console/sound/tone.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/base/clock.h"
#include "console/console.h"
#include "console/sound/recorder.h"
#include "support/fresh_directory.h"
#include "support/listening.h"
#include "support/pty_session.h"
#include "support/virtual_run.h"

namespace con {
namespace {

using testing::crossings;
using testing::heard_sounds;
using testing::HeardSound;
using testing::kSamplesPerMs;
using testing::pitch_of;
using testing::PtySession;
using testing::read_wav;
using testing::ToneEvent;
using testing::VirtualRun;
using testing::WavFile;

constexpr int64_t kMs = kMicrosecondsPerMs;

std::vector<int16_t> render_ms(const std::vector<ToneEvent>& tones, int64_t length_ms) {
  ToneRenderer renderer(0);
  for (const ToneEvent& tone : tones) renderer.change(tone.at_ms * kMs, tone.hz);
  std::vector<int16_t> pcm(static_cast<size_t>(renderer.frame_at(length_ms * kMs)));
  renderer.render(pcm);
  return pcm;
}

TEST(Tone, TimerPitchComesFromAWholeDivisor) {
  struct Case {
    int hz;
    double pitch;
  };
  for (Case c : {Case{440, 1193181.0 / 2711}, Case{19, 1193181.0 / 62799},
                 Case{20000, 1193181.0 / 59}, Case{1193181, 1193181.0},
                 Case{1193182, 1193181.0 / 65536}}) {  // the timer takes a divisor of 0 as 65536
    EXPECT_DOUBLE_EQ(timer_pitch(c.hz), c.pitch) << c.hz;
  }
}

TEST(Tone, TooLowAToneLeavesThePreviousOneSounding) {
  for (int low : {18, 1, 0, -440}) {
    SCOPED_TRACE(low);
    VirtualRun run;
    run.run([low] {
      tone_on(440);
      delay_ms(100);
      tone_on(low);
      delay_ms(100);
      tone_off();
    });
    std::vector<int16_t> pcm = render_ms(run.tones(), 250);
    std::vector<HeardSound> sounds = heard_sounds(pcm);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(sounds[0].ms(), 200, 1);
    EXPECT_NEAR(pitch_of(pcm, sounds[0]), timer_pitch(440), 1);
  }
}

// The noises of the game change pitch every 2 or 3 ms: each step must sound its own pitch, and
// the wave must run on across a change, so no half cycle is cut short or drawn out by one.
TEST(Tone, PitchStepsOfAFewMillisecondsKeepTheWavesPhase) {
  const std::vector<int> pitches = {1400, 500, 1100, 700, 1499, 620, 980};
  for (int step_ms : {2, 3}) {
    SCOPED_TRACE(step_ms);
    std::vector<ToneEvent> tones;
    for (size_t i = 0; i < pitches.size(); ++i) {
      tones.push_back({static_cast<int64_t>(i) * step_ms, pitches[i]});
    }
    int64_t end_ms = static_cast<int64_t>(pitches.size()) * step_ms;
    tones.push_back({end_ms, 0});
    std::vector<int16_t> pcm = render_ms(tones, end_ms + 10);

    std::vector<double> at = crossings(pcm, 0, pcm.size());
    for (size_t k = 1; k + 1 < at.size(); ++k) {
      double half = at[k + 1] - at[k];
      size_t step = static_cast<size_t>(at[k] / (step_ms * kSamplesPerMs));
      size_t next_step = static_cast<size_t>(at[k + 1] / (step_ms * kSamplesPerMs));
      if (step >= pitches.size()) break;  // the fade after the last step
      double here = kSampleRate / timer_pitch(pitches[step]) / 2;
      double there =
          kSampleRate / timer_pitch(pitches[std::min(next_step, pitches.size() - 1)]) / 2;
      // A half cycle within one step has that step's length; one across a change lies between.
      EXPECT_GE(half, std::min(here, there) - 1) << "at sample " << at[k];
      EXPECT_LE(half, std::max(here, there) + 1) << "at sample " << at[k];
    }
  }
}

TEST(Tone, ANoteFadesInAndOutAtAModerateLevelAndSilenceIsExact) {
  std::vector<int16_t> pcm = render_ms({{10, 440}, {60, 0}}, 100);
  int64_t on = 10 * kSampleRate / 1000, off = 60 * kSampleRate / 1000;
  int peak = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    int level = std::abs(pcm[i]);
    peak = std::max(peak, level);
    int64_t at = static_cast<int64_t>(i);
    if (at < on || at >= off + ToneRenderer::kRampSamples) {
      ASSERT_EQ(level, 0) << "at sample " << i;
    } else if (at < on + ToneRenderer::kRampSamples) {
      ASSERT_LE(level, ToneRenderer::kLevel * (at - on + 1) / ToneRenderer::kRampSamples + 1)
          << "at sample " << i;
    }
  }
  EXPECT_EQ(peak, ToneRenderer::kLevel);
  EXPECT_LE(peak, 32767 / 2);
}

// ---- The recording -------------------------------------------------------------------------

TEST(Recording, HoldsTheWholeTimelineAsMonoPcmThatAStandardReaderOpens) {
  testing::FreshDirectory dir;
  std::string path = dir.path() + "/speaker.wav";
  constexpr int64_t kStart = 5'000 * kMs;  // any point of the clock
  {
    std::unique_ptr<WavRecorder> recorder = WavRecorder::create(path, kStart);
    ASSERT_TRUE(recorder);
    recorder->set_tone(440, kStart + 100 * kMs);
    recorder->set_tone(660, kStart + 200 * kMs);
    recorder->set_tone(0, kStart + 300 * kMs);
    recorder->close(kStart + 500 * kMs);
  }
  WavFile wav = read_wav(path);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.sample_bytes, 2);
  EXPECT_EQ(wav.rate, 44100);
  EXPECT_EQ(wav.frames, 500 * 44100 / 1000);
  EXPECT_EQ(wav.pcm, render_ms({{100, 440}, {200, 660}, {300, 0}}, 500));
}

TEST(Recording, ATuneCutOffByTheEndFadesOutInsteadOfClicking) {
  testing::FreshDirectory dir;
  std::string path = dir.path() + "/speaker.wav";
  {
    std::unique_ptr<WavRecorder> recorder = WavRecorder::create(path, 0);
    ASSERT_TRUE(recorder);
    recorder->set_tone(440, 0);
    recorder->close(100 * kMs);
  }
  WavFile wav = read_wav(path);
  ASSERT_GT(wav.pcm.size(), 4410u);
  EXPECT_LE(wav.pcm.size(), 4410u + 2 * ToneRenderer::kRampSamples) << "the fade is short";
  EXPECT_EQ(wav.pcm.back(), 0);
}

TEST(Recording, AnUnwritablePathGivesNoRecorder) {
  EXPECT_FALSE(WavRecorder::create("/nonexistent/dir/speaker.wav", 0));
}

double seconds_since(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9;
}

// A real run with SPEAKER_WAV set: its tone and its whole length are in the file, however it
// ends.
TEST(Recording, ARunOnTheTerminalIsRecordedToItsEndWhicheverWayItStops) {
  struct WayOut {
    const char* name;
    const char* keys;  // sent to end the run, or null for SIGTERM
    int exit_code;
  };
  for (WayOut way : {WayOut{"halt", "q", 0}, WayOut{"run-time error", "e", 2},
                     WayOut{"Ctrl-C", "\x03", 255}, WayOut{"SIGTERM", nullptr, 128 + SIGTERM}}) {
    SCOPED_TRACE(way.name);
    testing::FreshDirectory dir;
    std::string path = dir.path() + "/run.wav";
    timespec spawned;
    clock_gettime(CLOCK_MONOTONIC, &spawned);
    PtySession session(TEXTSUITE_TEST_BIN_DIR "/console_demo", {"SPEAKER_WAV=" + path});
    ASSERT_TRUE(session.wait_for_text("DEMO"));
    double shown = seconds_since(spawned);
    session.send("t");
    ASSERT_TRUE(session.wait_for_text("KEY 116"));
    double stopping = seconds_since(spawned);
    if (way.keys) {
      session.send(way.keys);
    } else {
      session.signal(SIGTERM);
    }
    EXPECT_EQ(session.wait_exit(), way.exit_code);
    double exited = seconds_since(spawned);

    WavFile wav = read_wav(path);
    ASSERT_EQ(wav.rate, 44100);
    ASSERT_EQ(wav.channels, 1);
    double seconds = static_cast<double>(wav.pcm.size()) / kSampleRate;
    EXPECT_EQ(static_cast<long>(wav.pcm.size()), wav.frames);
    EXPECT_GE(seconds, stopping - shown);
    EXPECT_LE(seconds, exited);
    std::vector<HeardSound> sounds = heard_sounds(wav.pcm);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(sounds[0].ms(), 200, 5);
    EXPECT_NEAR(pitch_of(wav.pcm, sounds[0]), timer_pitch(440), 440 * 0.01);
  }
}

// Ctrl-\ and the crash signals end the run from a handler, in the middle of a tune: the file
// must still be a whole WAV of what was played up to then.
TEST(Recording, ACrashOrCtrlBackslashInATuneKeepsTheRecordingUpToIt) {
  rlimit no_core{0, 0}, before;
  getrlimit(RLIMIT_CORE, &before);
  setrlimit(RLIMIT_CORE, &no_core);
  for (int sig : {SIGQUIT, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(sig));
    testing::FreshDirectory dir;
    std::string path = dir.path() + "/run.wav";
    PtySession session(TEXTSUITE_TEST_BIN_DIR "/console_demo", {"SPEAKER_WAV=" + path});
    ASSERT_TRUE(session.wait_for_text("DEMO"));
    timespec started;
    clock_gettime(CLOCK_MONOTONIC, &started);
    session.send("r");  // twenty notes of 100 ms each
    session.wait_until([] { return false; }, 700);
    double played = seconds_since(started);
    session.signal(sig);
    EXPECT_EQ(session.wait_exit(), 128 + sig);
    EXPECT_TRUE(session.modes_restored());

    WavFile wav = read_wav(path);
    ASSERT_EQ(wav.rate, 44100);
    EXPECT_EQ(static_cast<long>(wav.pcm.size()), wav.frames);
    EXPECT_GE(static_cast<double>(wav.pcm.size()) / kSampleRate, played) << "up to the signal";
    std::vector<HeardSound> sounds = heard_sounds(wav.pcm);
    EXPECT_GE(sounds.size(), 2u);
    EXPECT_LT(sounds.size(), 20u) << "the tune did not go on";
    EXPECT_NEAR(pitch_of(wav.pcm, sounds.at(0)), timer_pitch(262), 262 * 0.01);
  }
  setrlimit(RLIMIT_CORE, &before);
}

// A recording target that takes no more (a full disk, a file size limit): the file keeps a
// header that matches what it holds, and the user is told once the program has ended.
TEST(Recording, ARecordingCutShortKeepsAMatchingHeaderAndSaysSo) {
  testing::FreshDirectory dir;
  std::string path = dir.path() + "/run.wav";
  constexpr rlim_t kLimit = 50'001;  // half a second and a byte
  rlimit small{kLimit, kLimit}, before;
  getrlimit(RLIMIT_FSIZE, &before);
  struct sigaction ignore {
  }, previous;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  setrlimit(RLIMIT_FSIZE, &small);
  PtySession session(TEXTSUITE_TEST_BIN_DIR "/console_demo", {"SPEAKER_WAV=" + path});
  setrlimit(RLIMIT_FSIZE, &before);  // the program keeps the limit, the test goes on without
  sigaction(SIGXFSZ, &previous, nullptr);

  ASSERT_TRUE(session.wait_for_text("DEMO"));
  session.send("r");
  ASSERT_TRUE(session.wait_for_text("KEY 114", 10000)) << session.screen_text();
  session.send("q");
  EXPECT_EQ(session.wait_exit(), 0);
  const std::string told =
      "console_demo: the recording " + path + " stops at 0.6 s: File too large";
  EXPECT_TRUE(session.wait_until([&] {
    return session.raw_output().find(told + "\r\n") != std::string::npos;
  })) << session.screen_text();

  WavFile wav = read_wav(path);
  ASSERT_EQ(wav.rate, 44100);
  EXPECT_EQ(wav.frames, static_cast<long>((kLimit - 44) / 2));
  EXPECT_EQ(static_cast<long>(wav.pcm.size()), wav.frames);
  // A reader rounds a chunk down to whole samples; the header itself must hold no half sample.
  const std::string bytes = testing::read_file(path);
  ASSERT_GE(bytes.size(), 44u);
  auto field = [&bytes](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
      value |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
    return value;
  };
  const uint32_t whole_samples = (kLimit - 44) / 2 * 2;
  EXPECT_EQ(field(40), whole_samples) << "the data chunk's size";
  EXPECT_EQ(field(4), 36 + whole_samples) << "the RIFF chunk's size";
}

// A named pipe whose reader stops taking bytes: the program plays on, a termination ends it at
// once with the terminal restored, and the recording's loss is said after the end.
TEST(Recording, AReaderThatStopsReadingNeverHoldsTheProgram) {
  testing::FreshDirectory dir;
  const std::string path = dir.path() + "/pipe.wav";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // and never reads
  ASSERT_GE(reader, 0);
  PtySession session(TEXTSUITE_TEST_BIN_DIR "/console_demo", {"SPEAKER_WAV=" + path});
  ASSERT_TRUE(session.wait_for_text("DEMO"));
  session.send("r");  // two seconds of notes: more than the pipe holds
  EXPECT_TRUE(session.wait_for_text("KEY 114", 10000)) << "the tune played to its end";
  session.signal(SIGTERM);
  EXPECT_EQ(session.wait_exit(1000), 128 + SIGTERM);
  EXPECT_TRUE(session.modes_restored());
  EXPECT_TRUE(session.wait_until([&] {
    return session.raw_output().find("console_demo: the recording " + path + " stops at ") !=
               std::string::npos &&
           session.raw_output().find(": its reader took no more\r\n") != std::string::npos;
  })) << session.screen_text();
  ::close(reader);
}

// A recording that cannot be made is said in one line after the run, which runs as before.
TEST(Recording, ARecordingThatCannotBeMadeIsSaid) {
  testing::FreshDirectory dir;
  struct Case {
    std::string path;
    const char* cause;
  } cases[] = {{dir.path() + "/no folder/run.wav", "No such file or directory"},
               {dir.path(), "Is a directory"},
               {"/sys/run.wav", "Permission denied"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PtySession session(TEXTSUITE_TEST_BIN_DIR "/console_demo", {"SPEAKER_WAV=" + c.path});
    ASSERT_TRUE(session.wait_for_text("DEMO"));
    session.send("t");
    EXPECT_TRUE(session.wait_for_text("KEY 116"));
    session.send("q");
    EXPECT_EQ(session.wait_exit(), 0);
    const std::string told =
        "console_demo: SPEAKER_WAV: " + c.path + ": " + c.cause + "; the run was not recorded\r\n";
    EXPECT_TRUE(session.wait_until([&] {
      return session.raw_output().find(told) != std::string::npos;
    })) << session.screen_text();
  }
}

// A resize while the open of a named pipe waits for its reader does not lose the recording.
TEST(Recording, ANamedPipeOpensThroughAResize) {
  testing::FreshDirectory dir;
  const std::string path = dir.path() + "/pipe.wav";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  PtySession session(TEXTSUITE_TEST_BIN_DIR "/console_demo", {"SPEAKER_WAV=" + path});
  const std::string wchan = "/proc/" + std::to_string(session.pid()) + "/wchan";
  ASSERT_TRUE(session.wait_until([&] { return testing::read_file(wchan) == "wait_for_partner"; }))
      << "the program waits in its open: " << testing::read_file(wchan);
  session.resize(100, 30);
  session.wait_until([] { return false; }, 200);  // the signal has reached the open
  // Without blocking: a program that gave up its open has no recording to give.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(session.wait_for_text("DEMO"));  // drawn once the recording is open
  session.send("q");
  EXPECT_EQ(session.wait_exit(), 0);
  std::string recorded;
  char bytes[4096];
  for (ssize_t n; (n = ::read(reader, bytes, sizeof bytes)) > 0;) recorded.append(bytes, n);
  ::close(reader);
  EXPECT_EQ(recorded.substr(0, 4), "RIFF") << "recorded into the pipe";
}

}  // namespace
}  // namespace con
