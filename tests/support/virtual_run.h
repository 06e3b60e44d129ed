// A run of a program in virtual time: keys scripted at virtual times, delays that pass at once,
// tones kept with their times (and recorded to a WAV file as a user would, when asked), the
// screen, standard output and printer captured.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/base/clock.h"
#include "console/run/platform.h"
#include "console/run/settings.h"
#include "console/screen/screen.h"
#include "console/sound/recorder.h"

namespace con {
class Runtime;
}

namespace con::testing {

struct ToneEvent {
  int64_t at_ms;
  int hz;  // 0: the tone stops
  bool operator==(const ToneEvent&) const = default;
};

struct RunResult {
  int exit_code = -1;
  bool stalled = false;  // the program waited for a key after the script's last one
};

struct Frame {
  int64_t at_ms;
  Screen screen;
};

// A program that runs on and on in virtual time, where nothing holds it back, ends its run as a
// failed test instead of taking all memory or reading past its data.
struct Runaway {
  const char* what;
};

class VirtualPlatform : public Platform {
 public:
  struct ScriptEnd {};
  // Longer than any program's run in the tests, a whole game included.
  static constexpr int64_t kLongestRunUs = int64_t{3600} * kMicrosecondsPerSecond;

  int64_t now_us() override { return now_us_; }
  int64_t now_ms() const { return now_us_ / kMicrosecondsPerMs; }
  void present(const Screen& screen) override;
  void wait(RunSink& sink, int64_t deadline_us) override;
  void bell() override { ++bells; }
  uint32_t time_of_day_seed() override { return seed; }

  static constexpr int kBreak = 256;  // Ctrl-C, in place of a key code
  struct ScriptedKey {
    int64_t at_ms;
    int code;
  };
  std::vector<ScriptedKey> script;
  std::vector<Frame> frames;
  bool record_frames = false;
  int bells = 0;
  uint32_t seed = 0;

 private:
  void deliver(KeySink& sink);
  static constexpr int kIdlePollLimit = 100000;
  int64_t now_us_ = 0;
  size_t next_ = 0;
  int idle_polls_ = 0;
};

// The speaker of a virtual run: every change kept, and passed on to the recording if there is
// one.
class ToneLog : public Speaker {
 public:
  static constexpr size_t kMostTones = 1'000'000;

  void set_tone(int hz, int64_t at_us) override;
  void close(int64_t end_us) override;

  std::vector<ToneEvent> tones;
  std::unique_ptr<WavRecorder> recording;
};

class VirtualRun {
 public:
  VirtualRun();
  ~VirtualRun();

  // Keys that follow are typed at this virtual time.
  VirtualRun& at(int64_t ms);
  VirtualRun& key(uint8_t code);
  VirtualRun& extended(uint8_t scan);
  VirtualRun& ctrl_break();
  // UTF-8 text typed as code page keys.
  VirtualRun& type(std::string_view utf8);
  // Bytes waiting on the standard input.
  VirtualRun& input(std::string_view bytes);
  // The printer's host target; by default its bytes are captured.
  VirtualRun& printer_target(std::string setting);
  // Records the speaker into a WAV file, as SPEAKER_WAV does.
  VirtualRun& speaker_wav(std::string path);
  // Runs without the screen, on the plain standard streams.
  VirtualRun& plain_streams();
  VirtualRun& record_frames();
  VirtualRun& seed(uint32_t value);

  RunResult run(const std::function<void()>& program);

  const Screen& screen() const;
  // A row as UTF-8 glyphs, trailing blanks kept.
  std::string row_text(int row) const;
  // `length` cells from (column, row) as UTF-8.
  std::string text_at(int column, int row, int length) const;
  uint8_t attr_at(int column, int row) const { return screen().at(column, row).attr; }
  const std::vector<ToneEvent>& tones() const { return speaker_.tones; }
  const std::vector<Frame>& frames() const { return platform_.frames; }
  int bells() const { return platform_.bells; }
  std::string printer() const;
  std::string output() const;
  int64_t now_ms() { return platform_.now_ms(); }

 private:
  VirtualPlatform platform_;
  ToneLog speaker_;
  int64_t script_time_ = 0;
  int input_fd_ = -1;
  int output_fd_ = -1;
  int printer_fd_ = -1;
  Settings settings_;
  bool plain_ = false;
  std::unique_ptr<Runtime> runtime_;
};

// Reads a whole file of the host, for checks.
std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);

}  // namespace con::testing
