// Runs of the viewer in virtual time, in a fresh directory of each test's own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "console/console.h"
#include "support/fresh_directory.h"
#include "support/virtual_run.h"
#include "viewer/viewer.h"

namespace viewer::testing {

using con::testing::RunResult;
using con::testing::VirtualRun;
using con::testing::write_file;

using ViewerTest = con::testing::InFreshDirectory;

// Scripts a user's keys, each a moment after the one before, as a person types: no flush of
// keys typed ahead drops them.
class Script {
 public:
  explicit Script(VirtualRun& run) : run_(run) {}
  Script& press(uint8_t key) {
    run_.at(time_ += kStepMs).key(key);
    return *this;
  }
  Script& press_each(std::string_view keys) {
    for (char key : keys) press(static_cast<uint8_t>(key));
    return *this;
  }
  Script& path(std::string_view utf8) {
    run_.at(time_ += kStepMs).type(utf8).key(con::kKeyEnter);
    return *this;
  }

 private:
  static constexpr int64_t kStepMs = 100;
  VirtualRun& run_;
  int64_t time_ = 0;
};

// The title, '1' and the dump's digit, the path; then one key at each later wait.
inline RunResult run_dump(VirtualRun& run, char mode, std::string_view path,
                          std::string_view later_keys = "") {
  Script(run)
      .press('x')
      .press('1')
      .press(static_cast<uint8_t>(mode))
      .path(path)
      .press_each(later_keys);
  return run.run(viewer_main);
}

inline RunResult run_listing(VirtualRun& run, std::string_view path) {
  Script(run).press('x').press('2').path(path);
  return run.run(viewer_main);
}

// Bytes 0, 1, 2, ... as many as asked, counting round from 255 to 0.
inline std::string counting_bytes(size_t count) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}

// One blank, then bytes first, first + 1, ... in hexadecimal.
inline std::string hex_line(int first, int count) {
  std::string line = " ";
  for (int i = first; i < first + count; ++i) line += HexValue(static_cast<uint8_t>(i)).text();
  return line;
}

inline std::string blank_row() {
  return std::string(80, ' ');
}

inline bool screen_blank(const VirtualRun& run) {
  for (int row = 1; row <= 25; ++row) {
    if (run.row_text(row) != blank_row()) return false;
  }
  return true;
}

constexpr char kDecimal = '1';
constexpr char kHex = '2';
constexpr char kCharacter = '3';
constexpr char kEscape = static_cast<char>(con::kKeyEscape);

}  // namespace viewer::testing
