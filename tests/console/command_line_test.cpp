// The command line the suite's programs share: exactly one of --help and --version, or nothing.
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// An empty code means that the program is to go on and run; a value is the exit code it ends with
// at once.
struct Answer {
  std::optional<int> code;
  std::string out;
  std::string err;
};

// Takes the arguments by value, so that it can put the program's name in front as argv[0] while
// the tests list just what a user would type.
Answer answer(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "piano");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  std::optional<int> code = con::answer_command_line(static_cast<int>(arguments.size()),
                                                     arguments.data(), "piano", "Zongora.\n");
  // Reading a captured stream also ends its capture. Both must end here, on every call, because
  // GoogleTest allows one capture of a stream at a time and the next call starts new ones.
  std::string out = ::testing::internal::GetCapturedStdout();
  return {code, out, ::testing::internal::GetCapturedStderr()};
}

// Both the help and the usage error print this line, so the tests of both build on it.
const std::string kUsage = "Használat / Usage: piano [--help | --version]\n";

TEST(CommandLine, NoArgumentsLetTheProgramRunWithNothingWritten) {
  Answer a = answer({});
  EXPECT_EQ(a.code, std::nullopt);
  EXPECT_EQ(a.out + a.err, "");
}

TEST(CommandLine, HelpIsUsageOptionsAndTheProgramsText) {
  Answer a = answer({"--help"});
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(a.out, kUsage +
                       "  --help     ez a súgó / this help\n"
                       "  --version  a változat / the version\n\n"
                       "Zongora.\n");
  EXPECT_EQ(a.err, "");
}

TEST(CommandLine, VersionIsTheSuites) {
  Answer a = answer({"--version"});
  EXPECT_EQ(a.code, 0);
  // Searching backwards from position 0 can match at the very start and nowhere else, which makes
  // this a test of the prefix; the years and the licence text after it stay open.
  EXPECT_EQ(a.out.rfind("piano (textsuite) " TEXTSUITE_VERSION "\nCopyright (C) ", 0), 0u) << a.out;
}

TEST(CommandLine, AnyOtherArgumentIsAUsageErrorNamingIt) {
  struct Case {
    std::vector<const char*> arguments;
    const char* refused;
  } cases[] = {
      {{"-h"}, "-h"},
      {{"fájl.txt"}, "fájl.txt"},
      {{""}, ""},
      {{"--help", "--version"}, "--version"},
      {{"--version", "x"}, "x"},
      {{"x", "--help"}, "x"},
  };
  // The argument named is the first one that cannot stand where it is: after a valid --help it is
  // the second, while in "x --help" it is already the first. An empty argument counts as one too
  // and shows as ''.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    Answer a = answer(c.arguments);
    EXPECT_EQ(a.code, con::kExitUsage);
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.err, "piano: ismeretlen argumentum / unknown argument: '" + std::string(c.refused) +
                         "'\n" + kUsage + "Bővebben / more: piano --help\n");
  }
}

}  // namespace
