// Shell commands run to their end, for tests of built and installed programs.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/fresh_directory.h"
#include "support/virtual_run.h"

namespace con::testing {

struct CommandResult {
  int exit_code = -1;  // 128 + signal for a killed command
  std::string out;
  std::string err;
};

inline std::string shell_quoted(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs `command` with sh, its standard output and error kept apart.
inline CommandResult run_command(const std::string& command) {
  FreshDirectory capture;
  const std::string out = capture.path() + "/out", err = capture.path() + "/err";
  const int status = std::system(("(" + command + ") >" + out + " 2>" + err).c_str());
  CommandResult result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                       read_file(out), read_file(err)};
  return result;
}

// The words of a list the build hands over with blanks between them.
inline std::vector<std::string> words(std::string_view list) {
  std::vector<std::string> words;
  for (size_t start = 0; start < list.size();) {
    size_t end = std::min(list.find(' ', start), list.size());
    words.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

inline std::vector<std::string> suite_programs() {
  return words(TEXTSUITE_PROGRAMS);
}

}  // namespace con::testing
