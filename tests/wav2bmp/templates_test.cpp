// The shipped template files are what their generator writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/fresh_directory.h"
#include "support/virtual_run.h"

namespace {

using con::testing::FreshDirectory;
using con::testing::read_file;

// Runs make_templates into a fresh directory and compares its three files byte for byte with the
// shipped ones, so a change to the bytes of one side alone fails.
TEST(Templates, ShippedFilesMatchTheirGenerator) {
  FreshDirectory fresh;
  const std::string command =
      std::string(TEXTSUITE_BUILD_DIR "/data/make_templates ") + fresh.path() + " " + fresh.path();
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"data/ures.bmp", "data/ures.wav", "example/hang.wav"}) {
    // Both arguments name the same directory, so the files lie there without their data or example
    // folder.
    std::string file = std::string(name).substr(std::string(name).find('/') + 1);
    EXPECT_EQ(read_file(fresh.path() + "/" + file),
              read_file(TEXTSUITE_SOURCE_DIR "/" + std::string(name)))
        << name << " differs from what make_templates writes";
  }
}

}  // namespace
