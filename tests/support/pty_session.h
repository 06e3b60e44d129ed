// A built binary on a pseudo-terminal of 80 x 25, its output fed through a real terminal
// emulator, so a test sees the cells, colours and modes a user's terminal would have.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace con::testing {

struct TerminalCell {
  std::string text;   // UTF-8, "" for an empty cell
  int fg_index = -1;  // palette index, -1 for the default or a direct colour
  int bg_index = -1;
  uint32_t fg_rgb = 0;  // 0xRRGGBB
  uint32_t bg_rgb = 0;
  // The PC colour numbers the cell shows in any of the three colour tiers, -1 for none.
  int fg = -1;
  int bg = -1;
  bool blink = false;
};

// Two sets of terminal modes agree in every flag.
bool same_modes(const termios& a, const termios& b);

class PtySession {
 public:
  // Starts `binary` with TERM=xterm-256color, its speaker recorded to /dev/null, the
  // `environment` settings added ("NAME=value"; a bare "NAME" removes NAME), and `arguments` on
  // its command line.
  PtySession(const std::string& binary, const std::vector<std::string>& environment = {},
             const std::string& directory = "", const std::vector<std::string>& arguments = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void send(std::string_view bytes);
  // Types keys a few at a time, each group once the program has fallen quiet, as a quick typist
  // does: the keyboard holds only 15 keys typed ahead.
  void type(std::string_view keys);
  // Feeds output to the emulator until `done` holds; false on time-out.
  bool wait_until(const std::function<bool()>& done, int timeout_ms = 5000);
  // Waits for the text, then for the program to fall quiet: it has drawn its screen and waits,
  // so a key sent now is not one typed ahead of the screen.
  bool wait_for_text(std::string_view utf8, int timeout_ms = 5000);
  // Exit code of the program, 128 + signal for a killed one, -1 on time-out.
  int wait_exit(int timeout_ms = 5000);
  void signal(int sig);
  pid_t pid() const { return pid_; }
  // Resizes the terminal, as a user dragging its window does.
  void resize(int columns, int rows);

  std::string row_text(int row) const;  // 1-based; empty cells as blanks
  std::string screen_text() const;      // all rows, each ended by "\n"
  TerminalCell cell(int column, int row) const;
  int cursor_row() const;
  int cursor_column() const;
  // The pseudo-terminal's modes now.
  termios modes() const;
  // The modes are back as they were before the program started.
  bool modes_restored() const;
  const std::string& raw_output() const { return output_; }

 private:
  // Feeds what the program wrote within timeout_ms; false when it wrote nothing.
  bool pump(int timeout_ms);
  void settle();

  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = 0;
  bool exited_ = false;
  termios start_modes_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
};

}  // namespace con::testing
