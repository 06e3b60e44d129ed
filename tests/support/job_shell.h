// An interactive bash with job control, for what a user does at a shell: Ctrl-Z, fg, a program
// under another command.
#pragma once

#include <sys/stat.h>

#include <string>

#include "support/pty_session.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace con::testing {

// A script in `dir` that starts the shell with "$ " as its prompt, to run in a PtySession.
inline std::string job_control_shell(const std::string& dir) {
  const std::string path = dir + "/shell";
  write_file(path, "#!/bin/sh\nPS1='$ ' exec /bin/bash --norc --noprofile -i\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// Waits for the shell to say the job stopped, and to fall quiet: ready for "fg".
inline bool wait_for_stopped_job(PtySession& shell) {
  return shell.wait_for_text("Stopped");
}

// Waits for the shell's prompt on the cursor's line, the job ended or stopped.
inline bool wait_for_prompt(PtySession& shell) {
  return shell.wait_until([&] {
    const std::string row = shell.row_text(shell.cursor_row());
    return row.rfind("$ ", 0) == 0 && row.find_first_not_of(' ', 2) == std::string::npos;
  });
}

// The job came back after "fg": raw mode, its screen painted over the shell's lines.
inline bool job_is_back(const PtySession& shell) {
  return !(shell.modes().c_lflag & ICANON) &&
         shell.screen_text().find("Stopped") == std::string::npos;
}

inline bool wait_for_job_back(PtySession& shell) {
  return shell.wait_until([&] { return job_is_back(shell); });
}

// The process id of the shell's child running `program`, 0 when there is none.
inline pid_t child_running(const PtySession& shell, const std::string& program) {
  const std::string out =
      run_command("pgrep -n -P " + std::to_string(shell.pid()) + " -x " + program).out;
  return out.empty() ? 0 : static_cast<pid_t>(std::stol(out));
}

}  // namespace con::testing
