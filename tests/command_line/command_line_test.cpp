// Every built program answers --help and --version, and refuses an unknown option, before it
// touches the terminal or a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/fresh_directory.h"
#include "support/pty_session.h"
#include "support/shell_command.h"

namespace con::testing {
namespace {

class CommandLine : public ::testing::TestWithParam<std::string> {
 protected:
  const std::string& name() const { return GetParam(); }
  std::string binary() const { return TEXTSUITE_BIN_DIR "/" + name(); }
  std::string manual_section() const {
    return std::filesystem::exists(TEXTSUITE_SOURCE_DIR "/" + name() + "/" + name() + ".6") ? "6"
                                                                                            : "1";
  }
};

// With settings that would have a run write files, from a folder that stays empty.
TEST_P(CommandLine, AnswersOnItsStreamsAndWritesNoFile) {
  struct Case {
    const char* argument;
    int code;
  } cases[] = {{"--help", 0}, {"--version", 0}, {"--bogus", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    FreshDirectory folder;
    CommandResult r =
        run_command("cd " + folder.path() + " && SPEAKER_WAV=hang.wav LPT1=nyomtato " + binary() +
                    " " + c.argument + " </dev/null");
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_EQ(c.code == 0 ? r.err : r.out, "");
  }
}

// A help that cannot be written is not a success.
TEST_P(CommandLine, HelpToAFullDiskFails) {
  EXPECT_EQ(run_command(binary() + " --help >/dev/full").exit_code, 1);
}

TEST_P(CommandLine, HelpTellsUsageOptionsExitStatusAndManualPage) {
  CommandResult r = run_command(binary() + " --help");
  for (const std::string& part :
       {"Usage: " + name(), std::string("--help"), std::string("--version"),
        std::string("Kilépési kód / exit status"), "man " + manual_section() + " " + name()}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part << " in\n" << r.out;
  }
}

// The suite's terminal is 80 columns wide: a longer line would wrap mid-word.
TEST_P(CommandLine, HelpLinesFitEightyColumns) {
  std::istringstream help(run_command(binary() + " --help").out);
  for (std::string line; std::getline(help, line);) {
    const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // one per UTF-8 sequence
    });
    EXPECT_LE(columns, 80) << line;
  }
}

// As GNU programs give it: name and version, the copyright line, the licence's name, the terms.
TEST_P(CommandLine, VersionIsTheSuitesWithItsCopyrightAndLicence) {
  EXPECT_EQ(run_command(binary() + " --version").out,
            name() + " (textsuite) " TEXTSUITE_VERSION
                     "\n"
                     "Copyright (C) 2026-2027 the textsuite developers\n"
                     "License MIT (Expat) <https://spdx.org/licenses/MIT.html>.\n"
                     "Ez szabad szoftver: szabadon módosítható és továbbadható.\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "A törvény által megengedett mértékig SEMMILYEN GARANCIA nincs.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n");
}

TEST_P(CommandLine, UnknownOptionIsNamedWithTheWayToHelp) {
  CommandResult r = run_command(binary() + " --bogus");
  EXPECT_NE(r.err.find("'--bogus'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Bővebben / more: " + name() + " --help\n"), std::string::npos) << r.err;
}

// On a terminal the answer is plain lines: no screen drawn, no mode changed.
TEST_P(CommandLine, LeavesTheTerminalAsItWas) {
  for (const char* argument : {"--help", "--version", "--bogus"}) {
    SCOPED_TRACE(argument);
    PtySession session(binary(), {}, "", {argument});
    EXPECT_EQ(session.wait_exit(), argument == std::string("--bogus") ? 2 : 0);
    EXPECT_EQ(session.raw_output().find('\x1b'), std::string::npos);
    EXPECT_TRUE(session.modes_restored());
    EXPECT_NE(session.screen_text().find(name()), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(suite_programs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace con::testing
