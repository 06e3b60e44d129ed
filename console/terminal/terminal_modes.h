// The modes a run sets on the terminal, each beside the sequence that puts it back, and the
// bytes that put every one back, fixed so that a crash handler can write them too.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace con {

struct TerminalMode {
  std::string_view set;
  std::string_view reset;
};

// Set when the run takes the terminal over, and again when it comes back from a suspend.
inline constexpr TerminalMode kRunModes[] = {
    // Autowrap off: a glyph in the bottom-right cell never scrolls the terminal, even one that
    // wraps as soon as the last column is written; the renderer counts on it.
    {"\x1b[?7l", "\x1b[?7h"},
    // Pastes framed, so that they are taken whole.
    {"\x1b[?2004h", "\x1b[?2004l"},
};
// The cursor a blinking underline, as the PC's; then the shape the terminal had, as its terminfo
// entry or its own answer gives it; where neither does, the terminal's default.
inline constexpr TerminalMode kCursorShape = {"\x1b[3 q", "\x1b[0 q"};
// Asks the terminal for its cursor shape (DECRQSS for DECSCUSR).
inline constexpr std::string_view kAskCursorShape = "\x1bP$q q\x1b\\";
// The sequence that sets cursor style N: "CSI N SP q".
inline constexpr std::string_view kCursorStyleStart = "\x1b[";
inline constexpr std::string_view kCursorStyleEnd = " q";
// Set by every frame: its colours, and the cursor hidden while it is drawn.
inline constexpr std::string_view kResetAttributes = "\x1b[0m";
inline constexpr TerminalMode kCursorHidden = {"\x1b[?25l", "\x1b[?25h"};

namespace detail {
inline constexpr size_t kRestoreSize = [] {
  size_t size = kResetAttributes.size() + kCursorHidden.reset.size();
  for (const TerminalMode& mode : kRunModes) size += mode.reset.size();
  return size;
}();
}  // namespace detail

// The attributes reset, every run mode put back, the cursor shown; its shape goes after.
inline constexpr std::array<char, detail::kRestoreSize> kRestoreModes = [] {
  std::array<char, detail::kRestoreSize> bytes{};
  size_t n = 0;
  auto append = [&](std::string_view part) {
    for (char ch : part) bytes[n++] = ch;
  };
  append(kResetAttributes);
  for (const TerminalMode& mode : kRunModes) append(mode.reset);
  append(kCursorHidden.reset);
  return bytes;
}();

}  // namespace con
