// What the tests of the two converters share: a fresh directory for each test, the template
// files of the build's data folder, and the standard readers of the host's Python.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "support/dialogue.h"
#include "support/fresh_directory.h"
#include "support/pty_session.h"
#include "support/virtual_run.h"

namespace converters::testing {

using con::testing::read_file;
using con::testing::RunResult;
using con::testing::VirtualRun;
using con::testing::write_file;

constexpr size_t kPictureSize = 547654;
constexpr size_t kPictureReadSize = 546946;  // all but the final separator row
constexpr size_t kSoundSize = 3746;
constexpr size_t kSampleCount = 2115;
constexpr const char* kPython = "/usr/bin/python3";

class ConverterTest : public con::testing::InFreshDirectory {
 protected:
  // The template of the build's data folder, copied into the test's directory.
  static std::string install_template(const std::string& name) {
    std::string bytes = read_file(std::string(TEXTSUITE_DATA_DIR) + "/" + name);
    EXPECT_FALSE(bytes.empty()) << name << " is missing from the data folder";
    write_file(name, bytes);
    return bytes;
  }

  // The built `program` in the test's directory on a terminal, answering its prompts: it ends
  // cleanly, having said it writes, and leaves `destination` of `size` bytes.
  void expect_talks_on_a_terminal(const char* program,
                                  std::initializer_list<con::testing::Exchange> dialogue,
                                  const std::string& destination, size_t size) {
    con::testing::PtySession session(std::string(TEXTSUITE_BIN_DIR "/") + program, {}, dir_);
    ASSERT_TRUE(con::testing::converse(session, dialogue));
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_TRUE(session.wait_for_text("writing destination file..."));
    EXPECT_EQ(read_file(destination).size(), size);
  }
};

inline std::string random_bytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Runs a Python script of the host's Debian Python; "" when it and PIL are there, else why not.
inline std::string python_missing(bool with_pil) {
  if (!std::filesystem::exists(kPython)) return std::string(kPython) + " is not installed";
  std::string probe = std::string(kPython) + " -c 'import wave" + (with_pil ? ", PIL" : "") + "'";
  if (with_pil && std::system((probe + " 2>/dev/null").c_str()) != 0) {
    return "Python's PIL is not installed (Debian package python3-pil, see tools/setup)";
  }
  return "";
}

// The run said `said`, then its run-time error line for `code`.
inline void expect_stopped_after(const std::string& output, const std::string& said, int code) {
  char error_line[32];
  std::snprintf(error_line, sizeof error_line, "Runtime error %03d at ", code);
  EXPECT_EQ(output.substr(0, said.size()), said);
  EXPECT_EQ(output.substr(said.size(), 21), error_line);
}

// A run that stops with a run-time error, after `set_up` has prepared the test's directory.
struct FailureCase {
  const char* name;
  std::function<void()> set_up;
  std::string answers;
  int code;
  std::string said;                        // the output before the error line
  std::optional<std::string> destination;  // nullopt: never created
};

// The files of a failure table: the template is removed and the source written afresh before
// each case's set-up.
struct FailureFiles {
  std::string template_name;
  std::string source_name;
  std::string source;
  std::string destination_name;
};

inline void expect_failures(void (*program)(), const FailureFiles& files,
                            std::span<const FailureCase> cases) {
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(files.template_name);
    std::filesystem::remove(files.destination_name);
    write_file(files.source_name, files.source);
    c.set_up();

    VirtualRun run;
    RunResult r = run.plain_streams().input(c.answers).run(program);

    EXPECT_EQ(r.exit_code, c.code);
    expect_stopped_after(run.output(), c.said, c.code);
    if (c.destination) {
      EXPECT_EQ(read_file(files.destination_name), *c.destination);
    } else {
      EXPECT_FALSE(std::filesystem::exists(files.destination_name));
    }
  }
}

// A run whose destination is the full disk: it stops with 101 once, naming the call that failed.
inline void expect_full_disk_stops_once(void (*program)(), const std::string& answers) {
  VirtualRun run;
  RunResult r = run.plain_streams().input(answers).run(program);
  EXPECT_EQ(r.exit_code, 101);
  const std::string output = run.output();
  EXPECT_NE(output.find("Runtime error 101 at 0000:00"), std::string::npos) << output;
  EXPECT_EQ(output.find("0000:0000"), std::string::npos) << "the failing call is named";
  EXPECT_EQ(output.find("Runtime error"), output.rfind("Runtime error")) << "once";
}

inline int run_python(const std::string& script) {
  write_file("check.py", script);
  return std::system((std::string(kPython) + " check.py").c_str());
}

}  // namespace converters::testing
