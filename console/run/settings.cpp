/*
 * Copies seven environment variables as they stand into a Settings value; nothing is parsed or
 * checked here.
 */
#include "console/run/settings.h"

#include <cstdlib>

namespace con {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset name, and a string cannot be built from null.
  return value ? value : "";
}

}  // namespace

Settings read_settings() {
  Settings settings;
  settings.printer = variable("LPT1");
  settings.speaker_wav = variable("SPEAKER_WAV");
  settings.speaker_output = variable("SPEAKER_OUTPUT");
  settings.screen_cast = variable("SCREEN_CAST");
  settings.colorterm = variable("COLORTERM");
  settings.term = variable("TERM");
  settings.tmux = variable("TMUX");
  return settings;
}

}  // namespace con
