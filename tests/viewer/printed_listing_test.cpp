// The hexadecimal listing, byte for byte as the printer receives it.
#include "viewer_fixture.h"

namespace viewer::testing {
namespace {

// Runs the viewer's listing with scripted keys in virtual time and compares the whole of what the
// printer received. The heading with the path comes first, then a blank and the values; each 24th
// value is followed at once by a line end and the next line's blank. A file of 24 bytes therefore
// ends in a lone blank, and an empty one prints just the heading and that blank.
TEST_F(ViewerTest, ListingBytesFollowTheFileLength) {
  write_file("one", "A");
  write_file("24", counting_bytes(24));
  write_file("25", counting_bytes(25));
  write_file("49", counting_bytes(49));
  write_file("empty", "");
  const std::string full_line = hex_line(0, 24) + "\r\n";
  struct Case {
    const char* path;
    std::string printed;
  } cases[] = {
      {"one", "File name: one\r\n 41,"},
      {"24", "File name: 24\r\n" + full_line + " "},
      {"25", "File name: 25\r\n" + full_line + " 18,"},
      {"49", "File name: 49\r\n" + full_line + hex_line(24, 24) + "\r\n 30,"},
      {"empty", "File name: empty\r\n "},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    RunResult r = run_listing(run, c.path);
    EXPECT_EQ(r.exit_code, 0) << c.path;
    EXPECT_EQ(run.printer(), c.printed) << c.path;
    EXPECT_TRUE(screen_blank(run)) << c.path;
  }
  // One blank, 24 values of three characters and the two bytes of the line end: 1 + 72 + 2 = 75.
  EXPECT_EQ(full_line.size(), 75u);
}

TEST_F(ViewerTest, ListingIsHeadedByThePathAsTyped) {
  std::string folder = "./" + std::string(100, 'k') + "/";
  std::filesystem::create_directory(folder);
  write_file(folder + "ő", "\xFF");
  VirtualRun run;
  RunResult r = run_listing(run, folder + "ő");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(run.printer(), "File name: " + con::to_cp852(folder + "ő") + "\r\n FF,");
}

// Bytes of a linear generator: every value, in no order the code could lean on.
std::string scrambled_bytes(size_t count) {
  std::string bytes(count, '\0');
  uint32_t seed = 7;
  for (char& byte : bytes) {
    seed = seed * 134775813u + 1;
    // The top byte is taken because the low bits of such a generator repeat after short periods;
    // the first value is 943430692 >> 24 = 56.
    byte = static_cast<char>(seed >> 24);
  }
  return bytes;
}

TEST_F(ViewerTest, ListingStaysExactAcrossTheHostsReadBlocks) {
  // 65536 leaves 16 when divided by 24, so the first block ends inside a line; the whole length
  // leaves 5.
  const std::string bytes = scrambled_bytes(3 * 65536 + 5);
  write_file("big", bytes);
  std::string expected = "File name: big\r\n ";
  char value[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(value, sizeof value, "%02X,", static_cast<uint8_t>(bytes[i]));
    expected += value;
    if (i % 24 == 23) expected += "\r\n ";
  }
  VirtualRun run;
  EXPECT_EQ(run_listing(run, "big").exit_code, 0);
  EXPECT_TRUE(run.printer() == expected);  // too long to print on a failure
}

TEST_F(ViewerTest, ListingOfAMissingFilePrintsNothing) {
  VirtualRun run;
  // Not even the heading may appear, so the file has to open before anything is printed.
  EXPECT_EQ(run_listing(run, "missing").exit_code, 2);
  EXPECT_EQ(run.printer(), "");
}

}  // namespace
}  // namespace viewer::testing
