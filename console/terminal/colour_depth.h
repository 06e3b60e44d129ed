// The colours the host's terminal shows, from its settings.
#pragma once

#include "console/run/settings.h"
#include "console/screen/render.h"
#include "console/terminal/terminfo.h"

namespace con {

// 24-bit where COLORTERM announces it or the terminal's entry has the RGB or Tc flag, but never
// inside GNU screen, which shows 24-bit colour as grey (tmux, which also calls itself "screen",
// shows it right); else 256 where TERM says so or its entry has 256 colours or more (COLORTERM
// does not pass through ssh or su); else 16.
ColourDepth colour_depth(const Settings& settings, const TerminalColours& entry);

}  // namespace con
