// The converters on standard streams that are closed, full or failing: a closed input is the end
// of input, a closed or full output a failed write, a failed read a read error, each with its
// call named, and none of them a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fresh_directory.h"
#include "support/shell_command.h"

namespace {

using con::testing::CommandResult;
using con::testing::FreshDirectory;
using con::testing::run_command;
using con::testing::shell_quoted;

// Long enough for a loaded machine; a hang is the fault looked for.
constexpr const char* kTimeLimit = "timeout 20 ";

CommandResult converter_in(const std::string& dir, const std::string& program,
                           const std::string& streams, const std::string& settings = "") {
  return run_command("cd " + shell_quoted(dir) + " && " + settings + " " + kTimeLimit +
                     TEXTSUITE_BIN_DIR "/" + program + " " + streams);
}

TEST(StandardStreams, AClosedStreamIsTheEndOfInputOrAFailedWrite) {
  for (const std::string program : {"wav2bmp", "bmp2wav"}) {
    SCOPED_TRACE(program);
    FreshDirectory fresh;
    con::testing::write_file(fresh.path() + "/answers", "x\ny\n0\n");
    const CommandResult at_end = converter_in(fresh.path(), program, "</dev/null");
    const CommandResult closed_input = converter_in(fresh.path(), program, "<&-");
    EXPECT_NE(closed_input.exit_code, 124) << "no hang";
    EXPECT_EQ(closed_input.exit_code, at_end.exit_code);
    EXPECT_EQ(closed_input.out, at_end.out);

    for (const char* output : {">&-", ">/dev/full"}) {
      SCOPED_TRACE(output);
      const CommandResult r =
          converter_in(fresh.path(), program, std::string("<answers ") + output);
      EXPECT_EQ(r.exit_code, 101);
      EXPECT_EQ(r.err, "Runtime error 101 at 0000:0032.\n");
    }
  }
}

// EIO reading the answers (the preloaded shim) is a read error at once, not the end of input.
TEST(StandardStreams, AFailedReadOfTheAnswersIsAReadError) {
  FreshDirectory fresh;
  con::testing::write_file(fresh.path() + "/answers", "hang.wav\neio\n0\n");
  std::string settings = "LD_PRELOAD=" TEXTSUITE_TEST_BIN_DIR "/libfault_shim.so FAULT_CALL=read";
#ifdef __SANITIZE_ADDRESS__
  settings += " ASAN_OPTIONS=verify_asan_link_order=0";
#endif
  const CommandResult r =
      converter_in(fresh.path(), "wav2bmp", "<answers", settings + " FAULT_AT=1");
  EXPECT_EQ(r.exit_code, 100);
  EXPECT_NE(r.out.find("Runtime error 100 at 0000:0030."), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(fresh.path() + "/eio"));
}

}  // namespace
