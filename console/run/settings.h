// The host's settings of a run, read from the environment once, by the runner: the printer,
// the speaker and the screen's colours are built from them.
#pragma once

#include <string>

namespace con {

struct Settings {
  std::string printer;         // LPT1: a file or device, or "|command"; empty for the default
  std::string speaker_wav;     // SPEAKER_WAV: a WAV file to record the speaker into instead
  std::string speaker_output;  // SPEAKER_OUTPUT: pipewire, pulse, alsa or alsa:DEVICE; empty
                               // for the first that answers
  std::string screen_cast;     // SCREEN_CAST: an asciicast file to record the screen into too
  std::string colorterm;       // COLORTERM, TERM and TMUX: what colours the terminal shows
  std::string term;
  std::string tmux;
};

Settings read_settings();

}  // namespace con
