// The colours the host's terminal shows, from its settings.
#pragma once

#include "console/run/settings.h"
#include "console/screen/render.h"

namespace con {

// 24-bit where COLORTERM announces it, but never inside GNU screen, which shows 24-bit colour as
// grey (tmux, which also calls itself "screen", shows it right); else 256 where TERM says so;
// else 16.
ColourDepth colour_depth(const Settings& settings);

}  // namespace con
