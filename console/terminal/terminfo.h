// What the host's terminal database says about a terminal type.
#pragma once

#include <string>

namespace con {

// Why a screen program cannot run on a terminal of type `term` (the TERM setting), or "" when
// it can. A type the database does not know is taken to be able: the screen speaks only the
// sequences every terminal in use understands.
std::string terminal_type_problem(const std::string& term);

// What the database says of a type's colours: how many, and whether it takes 24-bit colour (the
// RGB or Tc flag). Nothing for a type it does not know.
struct TerminalColours {
  int colours = 0;
  bool direct = false;
};
TerminalColours terminal_colours(const std::string& term);

// The entry's sequence that gives the cursor its shape back (Se), or "" when it has none.
std::string cursor_shape_reset(const std::string& term);

}  // namespace con
