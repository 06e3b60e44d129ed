// Kept apart: the database's header defines macros named like ordinary words.
#include "console/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace con {
namespace {

// True when the database knows `term` and gives it no cursor addressing.
bool known_without_cursor_addressing(const std::string& term) {
  int error = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &error) != OK) return error == 1;  // 1: hardcopy
  char capability[] = "cup";
  const char* cup = tigetstr(capability);
  const bool addressing = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return !addressing;
}

bool has_flag(const char* name) {
  char capability[8];
  std::snprintf(capability, sizeof capability, "%s", name);
  return tigetflag(capability) > 0;  // -1 when the name is no flag, 0 when absent
}

}  // namespace

std::string terminal_type_problem(const std::string& term) {
  if (term.empty()) return "TERM is not set; the screen needs a terminal that can move its cursor";
  if (known_without_cursor_addressing(term)) {
    return "a terminal of type " + term + " cannot move its cursor, which the screen needs";
  }
  return "";
}

std::string cursor_shape_reset(const std::string& term) {
  int error = 0;
  if (term.empty() || setupterm(term.c_str(), STDOUT_FILENO, &error) != OK) return "";
  char capability[] = "Se";
  const char* reset = tigetstr(capability);
  std::string found =
      reset != nullptr && reset != reinterpret_cast<char*>(-1) ? std::string(reset) : "";
  del_curterm(cur_term);
  return found;
}

TerminalColours terminal_colours(const std::string& term) {
  int error = 0;
  if (term.empty() || setupterm(term.c_str(), STDOUT_FILENO, &error) != OK) return {};
  char colours[] = "colors";
  TerminalColours found{std::max(tigetnum(colours), 0), has_flag("RGB") || has_flag("Tc")};
  del_curterm(cur_term);
  return found;
}

}  // namespace con
