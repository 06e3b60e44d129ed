// Runs of the drawing program in virtual time, in a fresh directory of each test's own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "draw/draw.h"
#include "support/fresh_directory.h"
#include "support/virtual_run.h"

namespace draw::testing {

using con::testing::read_file;
using con::testing::RunResult;
using con::testing::VirtualRun;
using con::testing::write_file;

using DrawTest = con::testing::InFreshDirectory;

constexpr uint8_t kWhiteOnBlack = 0x0F;  // the menus, the title and the start mark

// Keys as a string: '^', '_', '<' and '>' stand for the arrow keys (0 and the scan code),
// "\r" for Enter, "\x1b" for ESC; every other character is typed as its code page key.
inline VirtualRun& keys(VirtualRun& run, std::string_view script) {
  for (char ch : con::to_cp852(script)) {
    switch (ch) {
      case '^': run.extended(con::kScanUp); break;
      case '_': run.extended(con::kScanDown); break;
      case '<': run.extended(con::kScanLeft); break;
      case '>': run.extended(con::kScanRight); break;
      default: run.key(static_cast<uint8_t>(ch));
    }
  }
  return run;
}

// The main menu's save item with a typed name, from the editor.
inline std::string save_as(std::string_view name) {
  return "\r1" + std::string(name) + "\r";
}
inline std::string load_from(std::string_view name) {
  return "\r2" + std::string(name) + "\r";
}

inline size_t cell_index(int column, int row) {
  return static_cast<size_t>((column - 1) * kCanvasRows + (row - 1));
}

struct Paint {
  int column;
  int row;
  uint8_t value;
};

// A picture's 1920 bytes: `fill` everywhere but the painted cells.
inline std::string picture(const std::vector<Paint>& painted, uint8_t fill = kEmptyCell) {
  std::string bytes(kCanvasCells, static_cast<char>(fill));
  for (const Paint& p : painted) bytes[cell_index(p.column, p.row)] = static_cast<char>(p.value);
  return bytes;
}

// The cells where two pictures differ, "" when they are equal; readable where a byte dump is not.
inline std::string differences(const std::string& actual, const std::string& expected) {
  std::string report;
  if (actual.size() != expected.size()) {
    report += "size " + std::to_string(actual.size()) + " not " + std::to_string(expected.size());
  }
  for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    if (actual[i] == expected[i]) continue;
    const size_t block = i / kCanvasCells;
    const size_t k = i % kCanvasCells;
    report += " block " + std::to_string(block + 1) + " (" + std::to_string(k / kCanvasRows + 1) +
              "," + std::to_string(k % kCanvasRows + 1) +
              "): " + std::to_string(static_cast<uint8_t>(actual[i])) + " not " +
              std::to_string(static_cast<uint8_t>(expected[i]));
  }
  return report;
}

}  // namespace draw::testing
