// The screen runner: a screen program on the terminal, its speaker beside it, from start to exit.
#include "console/terminal/run_screen.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "console/base/clock.h"
#include "console/base/stop_flags.h"
#include "console/run/command_line.h"
#include "console/run/run_common.h"
#include "console/run/settings.h"
#include "console/run/signals.h"
#include "console/sound/audio_output.h"
#include "console/sound/recorder.h"
#include "console/terminal/colour_depth.h"
#include "console/terminal/screen_cast.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminfo.h"

namespace con {
namespace {

// The recording SPEAKER_WAV names, else the host's audio; no speaker when neither can be had. A
// recording that cannot be made is said in `problem`, and the run sounds on the host's audio
// instead.
AudioOutput open_speaker(const Settings& settings, int64_t start_us, std::string& problem) {
  if (!settings.speaker_wav.empty()) {
    if (auto recorder = WavRecorder::create(settings.speaker_wav, start_us)) {
      return {std::move(recorder), {}};
    }
    if (!stop_requested()) {
      problem = "SPEAKER_WAV: " + settings.speaker_wav + ": " + std::strerror(errno) +
                "; the run was not recorded";
    }
  }
  return open_audio_output(settings.speaker_output, start_us);
}

// After a crash the files and the recording keep what the run gave them.
void flush_run_from_handler() {
  if (Runtime* rt = current_runtime()) rt->emergency_flush();
}

}  // namespace

int run_screen_program(int argc, const char* const* argv, std::string_view name,
                       std::string_view help, void (*program)()) {
  keep_standard_descriptors();
  if (auto answered = answer_command_line(argc, argv, name, help)) return *answered;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%.*s: needs a terminal as its standard input and output\n",
                 static_cast<int>(name.size()), name.data());
    return 1;
  }
  const Settings settings = read_settings();
  if (std::string problem = terminal_type_problem(settings.term); !problem.empty()) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), problem.c_str());
    return 1;
  }
  install_stop_handlers();
  install_terminal_handlers();
  set_crash_flush(flush_run_from_handler);
  std::unique_ptr<ScreenCast> cast;
  if (!settings.screen_cast.empty())
    cast = std::make_unique<ScreenCast>(settings.screen_cast, settings.term, monotonic_us());
  TerminalPlatform terminal(STDIN_FILENO, STDOUT_FILENO,
                            colour_depth(settings, terminal_colours(settings.term)),
                            cursor_shape_reset(settings.term), cast.get());
  std::string recording_problem;
  AudioOutput output = open_speaker(settings, terminal.now_us(), recording_problem);
  std::unique_ptr<Speaker>& speaker = output.speaker;
  ProgramStop stop;
  {
    Runtime rt(&terminal, STDIN_FILENO, STDOUT_FILENO, settings.printer, speaker.get());
    RuntimeScope scope(rt);
    stop = run_to_stop(rt, program);
    terminal.restore();  // first: the user has the terminal back even while the sound ends
    if (speaker) speaker->close(terminal.now_us());
  }
  // Said once the user has the terminal back, so that no line is lost under the screen.
  auto say = [name](const std::string& problem) {
    if (problem.empty()) return;
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), problem.c_str());
  };
  say(recording_problem);
  say(output.problem);
  if (speaker) say(speaker->problem());
  if (cast) say(cast->problem());
  return exit_with(stop);
}

}  // namespace con
