/*
 * Tries the depths from richest to plainest and returns the first one that the environment or the
 * terminal's entry supports.
 */
#include "console/terminal/colour_depth.h"

#include <string>

namespace con {

ColourDepth colour_depth(const Settings& settings, const TerminalColours& entry) {
  constexpr int kPaletteColours = 256;
  const bool truecolor =
      settings.colorterm == "truecolor" || settings.colorterm == "24bit" || entry.direct;
  const std::string& term = settings.term;
  const bool gnu_screen =
      settings.tmux.empty() &&
      (term == "screen" || term.starts_with("screen-") || term.starts_with("screen."));
  // GNU screen loses only this step: TERM=screen-256color outside tmux, even with
  // COLORTERM=truecolor, goes on to the next test and gets palette256.
  if (truecolor && !gnu_screen) return ColourDepth::truecolor;
  if (term.find("256color") != std::string::npos || entry.colours >= kPaletteColours)
    return ColourDepth::palette256;
  return ColourDepth::standard16;
}

}  // namespace con
