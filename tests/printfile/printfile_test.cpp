// The file printing program through the virtual-time back end, the printer captured.
#include "printfile/printfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/run/runtime.h"
#include "console/screen/render.h"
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
      {"a final line feed leaves no blank after it", "ab\r\ncd\r\n", " ab\r\n cd\r\n"},
      {"a line feed at 76 is the file's own", repeat('e', 75) + "\n" + "f",
       " " + repeat('e', 75) + "\r\n f"},
      {"a bare line feed goes with a carriage return", "ab\ncd\n\n", " ab\r\n cd\r\n \r\n"},
      {"a line feed after an added line end", repeat('g', 76) + "\nh",
       " " + repeat('g', 76) + "\r\n \r\n h"},
      {"a carriage return at 76 keeps its line feed bare", repeat('k', 75) + "\r\n",
       " " + repeat('k', 75) + "\r\r\n \n"},
      {"accented letters translated", "\x8b\xa0\xfb", " \xc2\xc4\xc3"},
      {"empty file: nothing at all", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(printout_of(c.file), c.printed) << c.what;
}

std::string read_source_file(const std::string& path) {
  std::ifstream in(TEXTSUITE_SOURCE_DIR "/" + path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(PrintfileTest, ACodePage852FileWithCrLfPrintsAsItAlwaysHas) {
  // Every byte value but a bare line feed, lines of 75 to 180 bytes, Hungarian text.
  const std::string file = read_source_file("tests/printfile/data/cp852_crlf.txt");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(printout_of(file), read_source_file("tests/printfile/data/cp852_crlf.printout"));
}

// The same letters in UTF-8, with the same line ends, print the same bytes.
TEST_F(PrintfileTest, TheSameTextInUtf8PrintsTheSame) {
  const std::string file = read_source_file("tests/printfile/data/cp852_crlf.txt");
  EXPECT_EQ(printout_of(con::to_utf8(file)),
            read_source_file("tests/printfile/data/cp852_crlf.printout"));
}

TEST_F(PrintfileTest, AUtf8FileWithLineFeedsPrintsItsLettersInRomanEight) {
  const std::string file =
      "Első sor: árvíztűrő tükörfúrógép\n"
      "ŐŰÁÉÍÓÚÖÜ ł ─ € 😀.\n";
  const std::string printed =
      " Els\xc2 sor: \xc4rv\xd5zt\xc3r\xc2 t\xcfk\xcer\x66\xc7r\xc6g\xc5p\r\n"
      " \xdf\xae\xe0\xdc\xe5\xe7\xed\xda\xdb l - ? ?.\r\n";
  EXPECT_EQ(printout_of(file), printed);

  // Letters across the ends of the pieces the file is read in: of every line length here, one
  // puts a piece's end inside a letter of two bytes or of three.
  for (int ascii = 0; ascii < 6; ++ascii) {
    const std::string line = repeat('a', ascii) + "ő€\n";
    const std::string printed_line = " " + repeat('a', ascii) + "\xc2?\r\n";
    std::string lines, printed_lines;
    for (size_t size = 0; size < 140000; size += line.size()) {
      lines += line;
      printed_lines += printed_line;
    }
    EXPECT_EQ(printout_of(lines), printed_lines) << ascii;
  }

  // 76 letters of two bytes each fill one printed line, and its own CR LF passes.
  std::string long_line;
  for (int i = 0; i < 77; ++i) long_line += "ő";
  EXPECT_EQ(printout_of(long_line + "\r\n"), " " + repeat('\xc2', 76) + "\r\n \xc2\r\n");
}

// Only a file that is UTF-8 through and through, with a letter past ASCII, is the host's text;
// the check covers the whole file, not only its first piece.
TEST_F(PrintfileTest, AFileIsTheHostsTextOnlyWhenAllOfItIsUtf8) {
  const std::string ascii(70000, 'a');
  std::string straddling = ascii;
  straddling.insert(65535, "ő");  // across the first piece's end
  struct Case {
    const char* what;
    std::string file;
    bool host_text;
  } cases[] = {
      {"a two-byte letter", "\xc5\x91", true},
      {"letters of three and four bytes, at their limits",
       "\xe0\xa0\x80\xed\x9f\xbf\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true},
      {"a letter across the pieces read", straddling, true},
      {"plain ASCII", ascii, false},
      {"code page 852 letters", "\x8b\xa0", false},
      {"a letter cut short at the end", "\xc5\x91\xc5", false},
      {"an overlong form", "\xc5\x91\xc0\xaf", false},
      {"an overlong form of three bytes", "\xc5\x91\xe0\x9f\xbf", false},
      {"an overlong form of four bytes", "\xc5\x91\xf0\x8f\xbf\xbf", false},
      {"a byte that leads nothing", "\xc5\x91\xf5\x80\x80\x80", false},
      {"a follower alone", "\xc5\x91\x80", false},
      {"a lead byte without its follower",
       "\xc5\x91\xc5"
       "a",
       false},
      {"two lead bytes", "\xc5\xc5\x91", false},
      {"a lead byte of an overlong form", "\xc5\x91\xc1\x81", false},
      {"a surrogate", "\xc5\x91\xed\xa0\x80", false},
      {"past U+10FFFF", "\xc5\x91\xf4\x90\x80\x80", false},
      {"one broken byte far past the first piece", straddling + "\xff", false},
  };
  // Each also among ASCII, at every place in the blocks the check takes 8 or 16 bytes at a time.
  std::vector<Case> padded_cases;
  for (const Case& c : cases) {
    for (size_t before = 0; before <= 16; ++before) {
      padded_cases.push_back(
          {c.what, std::string(before, 'a') + c.file + std::string(32, 'b'), c.host_text});
    }
  }
  for (const Case& c : padded_cases) {
    write_file("in.txt", c.file);
    con::Runtime rt(nullptr, -1, -1, "printout");
    con::RuntimeScope scope(rt);
    con::ByteFile file;
    con::assign_file(file, "in.txt");
    con::reset_file(file);
    EXPECT_EQ(holds_host_text(file), c.host_text) << c.what;
    EXPECT_EQ(con::read_byte(file), static_cast<uint8_t>(c.file[0]))
        << c.what << ": read from the start";
    con::close_file(file);
  }
  // A code page file that happens to end in a cut letter prints byte for byte.
  EXPECT_EQ(printout_of("\xc5\x91\xc5"), " +L+");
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

std::string frame_text(const con::testing::Frame& frame, int column, int row, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    con::append_utf8(text, con::cell_glyph(frame.screen.at(c, row).code));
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
