// Every built program answers --help and --version, and refuses other arguments, before it
// touches the terminal or a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fresh_directory.h"
#include "support/pty_session.h"
#include "support/shell_command.h"

namespace con::testing {
namespace {

class CommandLine : public ::testing::TestWithParam<std::string> {
 protected:
  const std::string& name() const { return GetParam(); }
  std::string binary() const { return TEXTSUITE_BIN_DIR "/" + name(); }
  std::string usage() const { return "Használat / Usage: " + name() + " [--help | --version]\n"; }
};

// With settings that would have a run write files, from a folder that stays empty.
TEST_P(CommandLine, AnswersOnItsStreamsAndWritesNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    bool on_output;  // else on the standard error
  } cases[] = {
      {{"--help"}, 0, true},          {{"--version"}, 0, true},
      {{"--bogus"}, 2, false},        {{"-h"}, 2, false},
      {{"fájl.txt"}, 2, false},       {{"--help", "--version"}, 2, false},
      {{"--version", "x"}, 2, false}, {{""}, 2, false},
  };
  for (const Case& c : cases) {
    std::string arguments;
    for (const std::string& argument : c.arguments) arguments += " " + shell_quoted(argument);
    SCOPED_TRACE(arguments);
    FreshDirectory folder;
    CommandResult r =
        run_command("cd " + folder.path() + " && SPEAKER_WAV=hang.wav LPT1=nyomtato " + binary() +
                    arguments + " </dev/null");
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    if (c.on_output) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, "");
      const std::string refused = c.arguments.size() == 1 ? c.arguments[0] : c.arguments[1];
      EXPECT_EQ(r.err, name() + ": ismeretlen argumentum / unknown argument: '" + refused + "'\n" +
                           usage() + "Bővebben / more: " + name() + " --help\n");
    }
  }
}

TEST_P(CommandLine, VersionIsTheSuites) {
  CommandResult r = run_command(binary() + " --version");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, name() + " (textsuite) " TEXTSUITE_VERSION "\n");
}

TEST_P(CommandLine, HelpTellsUsageKeysAndExitStatus) {
  CommandResult r = run_command(binary() + " --help");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.substr(0, usage().size()), usage());
  for (const char* part : {"--help", "--version", "Kilépési kód / exit status", "man "}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

// On a terminal the answer is plain lines: no screen drawn, no mode changed.
TEST_P(CommandLine, LeavesTheTerminalAsItWas) {
  for (const char* argument : {"--help", "--version", "--bogus"}) {
    SCOPED_TRACE(argument);
    PtySession session(binary(), {}, "", {argument});
    EXPECT_EQ(session.wait_exit(), argument == std::string("--bogus") ? 2 : 0);
    EXPECT_EQ(session.raw_output().find('\x1b'), std::string::npos);
    EXPECT_TRUE(session.modes_restored());
    EXPECT_NE(
        session.screen_text().find(argument == std::string("--version") ? name() + " (textsuite)"
                                                                        : "Usage: " + name()),
        std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(suite_programs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace con::testing
