// The file printing program through the virtual-time back end, the printer captured.
#include "printfile/printfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/console.h"
#include "printfile/printer_codes.h"
#include "support/fresh_directory.h"
#include "support/virtual_run.h"

namespace printfile {
namespace {

using con::testing::RunResult;
using con::testing::VirtualRun;
using con::testing::write_file;

constexpr uint8_t kEnter = con::kKeyEnter;
// The title drops keys typed before it shows, so the script starts after it.
constexpr int64_t kAfterTitle = 100;

// Each test runs in a fresh temporary directory.
class PrintfileTest : public con::testing::InFreshDirectory {
 protected:
  // Types a path at the prompt, presses a key for the paper.
  static void print_path(VirtualRun& run, std::string_view path) {
    // The script only queues these keys. The first ENTER ends the path, the second answers the
    // request for paper, and printing follows it.
    run.type(path).key(kEnter).key(kEnter);
  }

  // Prints one file holding `bytes` and leaves; the printer's bytes.
  static std::string printout_of(const std::string& bytes) {
    write_file("in.txt", bytes);
    VirtualRun run;
    run.at(kAfterTitle).key(' ');
    print_path(run, "in.txt");
    run.key('2');
    RunResult r = run.run(printfile_main);
    // EXPECT, because ASSERT returns without a value and so does not compile in a function that
    // returns a string.
    EXPECT_EQ(r.exit_code, 0);
    return run.printer();
  }
};

// The count must not be negative: the cast would turn it into a huge size.
std::string repeat(char ch, int count) {
  return std::string(static_cast<size_t>(count), ch);
}

// The leading blank is not one of the 76, and it is written only once another byte follows. So 76
// letters and CR LF give a full line, the added break, a blank, then the file's own CR LF on a
// line of its own. Two runs of 76 end in a break with no blank after it. A line feed that is
// itself the 76th byte ends the line, and no second break is added.
TEST_F(PrintfileTest, LinesStartWithABlankAndBreakAfter76Bytes) {
  const std::string a76 = repeat('a', 76);
  struct Case {
    const char* what;
    std::string file;
    std::string printed;
  } cases[] = {
      {"short lines", "x\r\ny", " x\r\n y"},
      {"76 and CR LF: an empty line follows", a76 + "\r\n", " " + a76 + "\r\n \r\n"},
      {"77: the last one on a line of its own", a76 + "b", " " + a76 + "\r\n b"},
      {"no line feed: lines of 76, the last one ended", a76 + a76,
       " " + a76 + "\r\n " + a76 + "\r\n"},
      {"tab, form feed and lone CR take one place each", "\t\f\r" + repeat('c', 73) + "d",
       " \t\f\r" + repeat('c', 73) + "\r\n d"},
      {"a final line feed leaves no blank after it", "ab\ncd\n", " ab\n cd\n"},
      {"a line feed at 76 is the file's own", repeat('e', 75) + "\n" + "f",
       " " + repeat('e', 75) + "\n f"},
      {"accented letters translated", "\x8b\xa0\xfb", " \xc2\xc4\xc3"},
      {"empty file: nothing at all", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(printout_of(c.file), c.printed) << c.what;
}

// File bytes 146 and 214 share printer code 229, so the mapping cannot be reversed.
TEST(PrinterCodes, HungarianLettersGoToTheirRomanEightCodes) {
  const std::pair<int, int> letters[] = {
      {129, 207}, {130, 197}, {138, 223}, {139, 194}, {144, 220}, {146, 229}, {148, 206},
      {153, 218}, {154, 219}, {160, 196}, {161, 213}, {162, 198}, {163, 199}, {181, 224},
      {214, 229}, {224, 231}, {233, 237}, {235, 174}, {251, 195},
  };
  for (auto [file_byte, printer_byte] : letters) {
    EXPECT_EQ(to_printer_code(static_cast<uint8_t>(file_byte)), printer_byte) << file_byte;
  }
}

// The line-breaking test relies on the first half: tab, form feed, CR and LF must reach the
// printer unchanged.
TEST(PrinterCodes, AsciiPassesAndEveryOtherByteGetsAPrintableCode) {
  for (int byte = 0; byte < 128; ++byte) EXPECT_EQ(to_printer_code(byte), byte) << byte;
  for (int byte = 128; byte < 256; ++byte) {
    int code = to_printer_code(static_cast<uint8_t>(byte));
    // Roman-8 leaves 127 to 160 and 255 without a letter.
    EXPECT_TRUE((code >= 32 && code < 127) || (code > 160 && code < 255)) << byte << " " << code;
  }
}

// The blank is typed at time 0 and lost, so the run stalls with the title still on the screen.
TEST_F(PrintfileTest, TitleDropsKeysTypedAheadAndWaits) {
  VirtualRun run;
  run.key(' ');
  RunResult r = run.run(printfile_main);
  EXPECT_TRUE(r.stalled);
  EXPECT_EQ(run.text_at(25, 7, 16), "Nyomtató program");
  EXPECT_EQ(run.text_at(30, 23, 7), "2003.I.");
}

// Reads a recorded frame, where text_at reads the screen the run left. The length counts cells,
// not bytes: the 39-cell path prompt takes 44 bytes in UTF-8.
std::string frame_text(const con::testing::Frame& frame, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    con::append_utf8(text, con::glyph_of(frame.screen.at(c, row).code));
  return text;
}

TEST_F(PrintfileTest, ScreensOfOneFile) {
  write_file("in.txt", "x");
  VirtualRun run;
  run.record_frames().at(kAfterTitle).key(' ');
  // Each step has its own time, so a frame can be tied to the key that caused it. No menu choice
  // follows the print, so the run stalls at the menu.
  run.at(200).type("in.txt").at(300).key(kEnter).at(400).key(kEnter);
  RunResult r = run.run(printfile_main);
  ASSERT_TRUE(r.stalled);
  EXPECT_EQ(run.text_at(10, 10, 34), "1:    A következő file nyomtatása.");
  EXPECT_EQ(run.text_at(10, 11, 13), "2:    kilépés");
  EXPECT_EQ(run.printer(), " x");

  // Several frames may carry the same time, so one that matches is enough.
  bool prompted = false, paper = false;
  for (const auto& frame : run.frames()) {
    prompted |= frame.at_ms == 200 &&
                frame_text(frame, 10, 10, 39) == "Írja be a file teljes elérési útvonalát" &&
                frame_text(frame, 10, 12, 6) == "in.txt";
    paper |= frame.at_ms == 300 &&
             frame_text(frame, 10, 12, 35) == "Tegye be a lapot,és nyomjon ENTER-t";
  }
  EXPECT_TRUE(prompted);
  EXPECT_TRUE(paper);
}

TEST_F(PrintfileTest, AFileThatWillNotOpenAsksAgain) {
  write_file("in.txt", "ok");
  std::filesystem::create_directory("folder");
  // No such file, no such directory, a directory: each shows the message, a key, the prompt.
  auto type_bad_paths = [](VirtualRun& run) {
    run.at(kAfterTitle).key(' ');
    for (const char* bad : {"missing.txt", "nowhere/in.txt", "folder"}) {
      run.type(bad).key(kEnter).key('k');
    }
  };

  // This run ends on a bad path with no key after it, which leaves the message on the screen to be
  // read.
  VirtualRun stopped;
  type_bad_paths(stopped);
  stopped.type("missing.txt").key(kEnter);
  ASSERT_TRUE(stopped.run(printfile_main).stalled);
  EXPECT_EQ(stopped.text_at(10, 10, 18), "A file nem létezik");

  // The same bad paths, then a good one: the prompt still works, and the failed attempts sent
  // nothing to the printer.
  VirtualRun run;
  type_bad_paths(run);
  print_path(run, "in.txt");
  run.key('2');
  EXPECT_EQ(run.run(printfile_main).exit_code, 0);
  EXPECT_EQ(run.printer(), " ok");
}

TEST_F(PrintfileTest, ManyFilesInOneRunWithKeysTypedWhilePrinting) {
  write_file("one.txt", "first\r\n");
  write_file("two.txt", "second");
  VirtualRun run;
  run.at(kAfterTitle).key(' ');
  // Keys typed before each print ends wait for the menu, which passes over all but 1 and 2.
  print_path(run, "one.txt");
  run.key('x').key('1');
  print_path(run, "two.txt");
  run.key('1');
  print_path(run, "one.txt");
  run.key(kEnter).key('2');
  RunResult r = run.run(printfile_main);
  EXPECT_EQ(r.exit_code, 0);
  // The second file has no line feed at its end, so the third print goes on along the same line,
  // and the blank between the words is its own leading one.
  EXPECT_EQ(run.printer(), " first\r\n second first\r\n");
  EXPECT_EQ(run.row_text(10), std::string(80, ' '));
}

// Small or large, the file's bytes fail while the loading message stands, once, under the
// printer write's own call.
TEST_F(PrintfileTest, AFailingPrinterStopsWithItsRunTimeError) {
  for (int size : {10, 200000}) {
    SCOPED_TRACE(size);
    write_file("in.txt", repeat('z', size));
    VirtualRun run;
    // On Linux this device opens normally but fails each write as if the disk were full, so the
    // error comes from writing, not from opening.
    run.printer_target("/dev/full").at(kAfterTitle).key(' ');
    print_path(run, "in.txt");
    run.key('2');
    RunResult r = run.run(printfile_main);
    EXPECT_EQ(r.exit_code, con::kPrinterOutOfPaper);
    EXPECT_EQ(run.text_at(10, 10, 30), "A file betöltése a nyomtatóba.");
    // The error text goes on from the cursor: 30 cells of message and 31 of error make 61.
    EXPECT_EQ(run.text_at(10, 10, 61),
              "A file betöltése a nyomtatóba.Runtime error 159 at 0000:0021.");
    EXPECT_EQ(run.row_text(11), std::string(80, ' ')) << "once";
  }
}

}  // namespace
}  // namespace printfile
