// Temporary directories for tests that work on real host files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace con::testing {

// A new empty directory, removed with everything in it when the object goes.
class FreshDirectory {
 public:
  FreshDirectory() {
    char pattern[] = "/tmp/textsuite_test_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~FreshDirectory() { std::filesystem::remove_all(path_); }
  FreshDirectory(const FreshDirectory&) = delete;
  FreshDirectory& operator=(const FreshDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A test that runs inside a fresh directory of its own; the working directory comes back after.
class InFreshDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(fresh_.path());
    dir_ = fresh_.path();
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  std::string dir_;

 private:
  FreshDirectory fresh_;
  std::filesystem::path previous_;
};

}  // namespace con::testing
