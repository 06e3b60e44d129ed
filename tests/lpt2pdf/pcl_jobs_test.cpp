// PCL 5 jobs through the built lpt2pdf, read back from the PDF as a user's tools read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/text/cp852.h"
#include "printout.h"
#include "support/code_page.h"
#include "support/fresh_directory.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace lpt2pdf::testing {
namespace {

using con::testing::CommandResult;
using con::testing::read_file;
using con::testing::run_command;
using con::testing::write_file;
using Strings = std::vector<std::string>;
using PclJobs = con::testing::InFreshDirectory;

const std::string kUniversalExit = "\x1b%-12345X";
const std::string kReset =
    "\x1b"
    "E";

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A page rendered in gray, one byte a dot, 0 black.
struct Gray {
  int width = 0, height = 0;
  std::string dots;
  int at(double x_points, double y_points, int dpi) const {
    const int x = static_cast<int>(x_points * dpi / 72), y = static_cast<int>(y_points * dpi / 72);
    return static_cast<uint8_t>(dots[static_cast<size_t>(y) * width + x]);
  }
};

Gray rendered_gray(const std::string& pdf, int dpi) {
  const CommandResult render =
      run_command("pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " " + pdf + " page");
  EXPECT_EQ(render.exit_code, 0) << render.err;
  const std::string pgm = read_file("page.pgm");
  Gray gray;
  size_t at = 0;
  auto number = [&] {
    while (at < pgm.size() && std::isspace(static_cast<unsigned char>(pgm[at]))) ++at;
    size_t end = at;
    while (end < pgm.size() && std::isdigit(static_cast<unsigned char>(pgm[end]))) ++end;
    const int value = std::stoi(pgm.substr(at, end - at));
    at = end;
    return value;
  };
  if (!pgm.starts_with("P5")) return gray;
  at = 2;
  gray.width = number();
  gray.height = number();
  number();  // the largest value
  gray.dots = pgm.substr(at + 1);
  return gray;
}

TEST_F(PclJobs, ACompressedReportOf132ColumnsOnLandscapeLetter) {
  // Forty-five lines of 132 columns: eleven words of twelve characters each.
  std::string report =
      "\x1b"
      "E\x1b&l1O\x1b(s16.67H";
  for (int line = 1; line <= 45; ++line) {
    for (int word = 1; word <= 11; ++word) {
      char text[16];
      std::snprintf(text, sizeof text, "L%02dW%02d______", line, word);
      report += std::string(text, 11) + (word < 11 ? " " : "|");
    }
    report += "\r\n";
  }
  report +=
      "\x1b"
      "E";
  Printout pdf = print(report);
  ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
  EXPECT_EQ(pdf.pages, 1);
  EXPECT_NEAR(pdf.page_width, 792, 0.01);
  EXPECT_NEAR(pdf.page_height, 612, 0.01);
  ASSERT_EQ(pdf.words.size(), 45u * 11);
  const double pitch = 72 / 16.67;
  for (const Word& word : pdf.words) {
    const int column = std::stoi(word.text.substr(4, 2));
    EXPECT_NEAR(word.x_min, 14.4 + (column - 1) * 12 * pitch, 0.2) << word.text;
    EXPECT_LT(word.x_max, 792 - 14.4) << word.text;
  }
  const Word& last = pdf.words.back();
  EXPECT_EQ(last.text, "L45W11_____|");
  EXPECT_NEAR(last.x_max, 14.4 + 132 * pitch, 0.5);
}

TEST_F(PclJobs, AFormPlacedByCursorMoves) {
  Printout pdf = print(
      "\x1b&a5R\x1b&a10CName:\x1b&a30CSmith\x1b&a7R\x1b&a10CCity:\x1b&a30CBudapest"
      "\x1b*p1500x1200YTotal");
  ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
  ASSERT_EQ(pdf.texts(), (Strings{"Name:", "Smith", "City:", "Budapest", "Total"}));
  EXPECT_NEAR(pdf.words[1].x_min, 18 + 30 * 7.2, 0.1);
  EXPECT_NEAR(pdf.words[3].x_min, 18 + 30 * 7.2, 0.1);
  EXPECT_NEAR(pdf.words[3].y_min - pdf.words[1].y_min, 2 * 12, 0.1);
  EXPECT_NEAR(pdf.words[4].x_min, 18 + 360, 0.1);
  EXPECT_LT(pdf.words[4].y_min, 36 + 288);
  EXPECT_GT(pdf.words[4].y_max, 36 + 288);
}

TEST_F(PclJobs, BoldAndUnderlinedWords) {
  const std::string bytes = "plain \x1b(s3Bbold\x1b(s0B \x1b&d0Dunder\x1b&d@ \x1b(s1p12v4148Tsans";
  Printout pdf = print(bytes);
  ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
  EXPECT_EQ(pdf.texts(), (Strings{"plain", "bold", "under", "sans"}));
  const CommandResult fonts = run_command("pdffonts out.pdf");
  EXPECT_NE(fonts.out.find("LiberationMono-Bold"), std::string::npos) << fonts.out;
  EXPECT_NE(fonts.out.find("LiberationSans"), std::string::npos) << fonts.out;
  // Below "under", a dark line just under the baseline; none under "plain".
  const Gray page = rendered_gray("out.pdf", 300);
  const double baseline = 45, rule = baseline + 1.2 + 0.36;
  const double under = 18 + 11 * 7.2, plain = 18;
  EXPECT_LT(page.at(under + 10, rule, 300), 100);
  EXPECT_GT(page.at(plain + 10, rule, 300), 200);
}

// The copies asked for hold until the next reset.
TEST_F(PclJobs, ResetsAndAPageEjectEndPagesInTheirCopies) {
  Printout pdf = print(kReset + "one" + kReset + "\x1b&l2Xtwo\x1b&l0Hthree" + kReset + "four");
  ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
  EXPECT_EQ(pdf.pages, 6);
  EXPECT_EQ(pdf.texts(), (Strings{"one", "two", "two", "three", "three", "four"}));
  EXPECT_EQ(pdf.words[5].page, 6);
}

TEST_F(PclJobs, JobLanguageAroundAJobIsObeyedAndNotPrinted) {
  Printout pdf = print(kUniversalExit + "@PJL JOB NAME=\"x\"\r\n@PJL SET PAPER=A4\r\n" +
                       "@PJL ENTER LANGUAGE=PCL\r\n\x1b"
                       "Ehello\x1b"
                       "E" +
                       kUniversalExit + "@PJL EOJ\r\n" + kUniversalExit);
  ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
  EXPECT_EQ(pdf.pages, 1);
  EXPECT_EQ(pdf.texts(), Strings{"hello"});
  EXPECT_NEAR(pdf.page_width, 595.28, 0.1);
}

TEST_F(PclJobs, PclXlAndPostScriptAreRefusedAndTheFileKept) {
  write_file("shapes.ps", "%!PS\n72 72 100 100 rectfill showpage\n");
  const CommandResult gs = run_command(
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pxlmono -sOutputFile=job.pxl shapes.ps");
  ASSERT_EQ(gs.exit_code, 0) << gs.err;
  write_file("job.pcl",
             "one\x1b"
             "E" +
                 kUniversalExit + read_file("job.pxl"));
  for (const char* job : {"job.pxl", "shapes.ps", "job.pcl"}) {
    SCOPED_TRACE(job);
    write_file("out.pdf", "kept");
    const CommandResult refused = run_command(std::string(kProgram) + " -o out.pdf " + job);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_NE(refused.err.find(std::string(job).ends_with(".ps") ? "PostScript" : "PCL XL"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(read_file("out.pdf"), "kept");
    const CommandResult listing = run_command("ls -A");
    EXPECT_EQ(listing.out, "job.pcl\njob.pxl\nout.pdf\nshapes.ps\n");
  }
}

// Every code each symbol set prints, a blank between them, read back as iconv reads them.
TEST_F(PclJobs, EachSymbolSetsTableReadsBackAsItsCodePage) {
  struct Case {
    const char* select;
    const char* code_page;
    int first_upper;  // 128 for the sets that print there, else 160
  } cases[] = {
      {"\x1b(8U", "ROMAN8", 160},     {"\x1b(10U", "CP437", 128},  {"\x1b(11U", "CP865", 128},
      {"\x1b(12U", "CP850", 128},     {"\x1b(17U", "CP852", 128},  {"\x1b(0N", "ISO-8859-1", 160},
      {"\x1b(2N", "ISO-8859-2", 160}, {"\x1b(19U", "CP1252", 128}, {"\x1b(9E", "CP1250", 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    const con::testing::CodePage code_page(c.code_page);
    ASSERT_TRUE(code_page.known());
    std::string bytes = std::string("\x1b&l1O\x1b&k2S") + c.select;
    Strings expected;
    for (int code = 33; code <= 255; ++code) {
      if (code >= 127 && code < c.first_upper) continue;
      const char32_t out = code_page.character(static_cast<uint8_t>(code));
      // Blanks and a soft hyphen print as nothing pdftotext keeps.
      if (out == 0 || out == U'\u00A0' || out == U'\u00AD') continue;
      bytes += static_cast<char>(code);
      bytes += expected.size() % 32 == 31 ? "\r\n" : " ";
      std::string text;
      con::append_utf8(text, out);
      expected.push_back(text);
    }
    Printout pdf = print(bytes);
    ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
    const Strings printed = pdf.texts();
    ASSERT_EQ(printed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << i;
  }
}

// A label up the left side of a portrait page beside text across it, as a form prints one.
TEST_F(PclJobs, TextInEachPrintDirectionReadsBackWhereItWasPrinted) {
  const Printout pdf = print("Across\x1b&a90P\x1b*p300x300YUpward\x1b&a180P\x1b*p300x300YTurned");
  ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
  Strings texts = pdf.texts();
  std::ranges::sort(texts);
  EXPECT_EQ(texts, (Strings{"Across", "Turned", "Upward"}));
  auto word = [&](const std::string& text) {
    auto found = std::ranges::find(pdf.words, text, &Word::text);
    return found != pdf.words.end() ? *found : Word{};
  };
  const Word upward = word("Upward");
  EXPECT_LT(upward.x_max - upward.x_min, kLineSpacing + 2);  // runs up the page, a line wide
  EXPECT_NEAR(upward.y_max, 792 - 86.4, 0.5);
  EXPECT_NEAR(upward.y_min, 792 - 86.4 - 6 * kPitch, 0.5);
  const Word turned = word("Turned");
  EXPECT_NEAR(turned.x_max, 612 - 90, 0.5);
  EXPECT_NEAR(turned.x_min, 612 - 90 - 6 * kPitch, 0.5);
  EXPECT_LT(turned.y_max, 792 - 108 + 12);
  EXPECT_GT(turned.y_min, 792 - 108 - 4);
}

// Display functions print the commands and control codes as their pictures, searchable, one
// column each (the pictures come from a face that has them: FreeMono).
TEST_F(PclJobs, DisplayFunctionsPrintCommandsAsTheirPictures) {
  const Printout pdf = print(
      "\x1b"
      "Y\x1b&l1O\r\n\x1b"
      "Zafter");
  ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
  EXPECT_EQ(pdf.texts(), (Strings{"␛Y␛&l1O␍", "␊␛Zafter"}));
  ASSERT_EQ(pdf.words.size(), 2u);
  EXPECT_NEAR(pdf.words[0].x_max - pdf.words[0].x_min, 8 * kPitch, 0.01);
  EXPECT_EQ(pdf.page_width, 612);  // the orientation shown, not obeyed
}

TEST_F(PclJobs, RasterRowsAndRectanglesAreDrawnInPlace) {
  // 150 dpi rows, 16 dots: 8 black then 8 white, in delta rows, as a 1 inch tall stripe.
  std::string bytes = "\x1b*p300x300Y\x1b*t150R\x1b*r16S\x1b*r1A\x1b*b3M";
  bytes += std::string("\x1b*b2W\x00\xff", 7);
  bytes += repeated("\x1b*b0W", 149) + "\x1b*rB";
  // A black box and a gray one an inch right of it.
  bytes += "\x1b*p600x300Y\x1b*c150a150b0P\x1b*p900X\x1b*c50g2P";
  write_file("in.bin", bytes);
  const CommandResult run = run_command(std::string(kProgram) + " -p letter -o out.pdf in.bin");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const CommandResult check = run_command("qpdf --check out.pdf");
  EXPECT_EQ(check.exit_code, 0) << check.out;
  const CommandResult images = run_command("pdfimages -list out.pdf");
  EXPECT_NE(images.out.find("16   150"), std::string::npos) << images.out;
  const Gray page = rendered_gray("out.pdf", 150);
  const double left = 18 + 72, top = 36 + 72;
  EXPECT_LT(page.at(left + 2, top + 36, 150), 50);       // in the stripe
  EXPECT_GT(page.at(left + 5.76, top + 36, 150), 200);   // its white half
  EXPECT_GT(page.at(left + 2, top + 74, 150), 200);      // below it
  EXPECT_LT(page.at(18 + 144 + 18, top + 18, 150), 50);  // the black box
  const int gray = page.at(18 + 216 + 18, top + 18, 150);
  EXPECT_GT(gray, 100);  // 45 % black
  EXPECT_LT(gray, 180);
}

// On a landscape page rows sent along the sheet's width run down the page as seen, each row
// left of the one before: the stripe of 8 black and 8 white dots in each row lies across.
TEST_F(PclJobs, RasterRowsAlongTheSheetsWidthOnALandscapePage) {
  std::string bytes = "\x1b&l1O\x1b*r3F\x1b*p600x300Y\x1b*t150R\x1b*r16S\x1b*r1A";
  bytes += repeated(std::string("\x1b*b2W\xff\x00", 7), 150) + "\x1b*rB";
  write_file("in.bin", bytes);
  const CommandResult run = run_command(std::string(kProgram) + " -p letter -o out.pdf in.bin");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Gray page = rendered_gray("out.pdf", 150);
  ASSERT_EQ(page.width, 792 * 150 / 72);
  const double corner_x = 14.4 + 144, corner_y = 36 + 72;
  EXPECT_LT(page.at(corner_x - 36, corner_y + 2, 150), 50);   // the black half
  EXPECT_GT(page.at(corner_x - 36, corner_y + 6, 150), 200);  // the white half below it
  EXPECT_GT(page.at(corner_x + 2, corner_y + 2, 150), 200);   // nothing right of the corner
  EXPECT_GT(page.at(corner_x - 76, corner_y + 2, 150), 200);  // past the last row
}

// A square inch filled with horizontal hatching, and one with a pattern the job sends down
// (vertical lines two dots wide every eight), rendered at the printer's 300 dots an inch: the
// lines run the way the pattern draws them.
TEST_F(PclJobs, RectanglesFilledWithCrossHatchAndASentPattern) {
  const std::string square = "\x1b*p300x300Y\x1b*c300a300b";
  const std::string sent_pattern = std::string("\x1b*c3G\x1b*c10W") +
                                   std::string("\0\0\1\0\0\2\0\x08\xc0\xc0", 10) + square + "4P";
  struct Case {
    const char* what;
    std::string bytes;
    int dark_down, dark_across;  // dots of a column and of a row in the square
  } cases[] = {
      {"horizontal hatching", square + "1g3P", 300 * 2 / 16, 0},
      {"vertical lines sent down", sent_pattern, 300, 300 * 2 / 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("in.bin", c.bytes);
    const CommandResult run = run_command(std::string(kProgram) + " -p letter -o out.pdf in.bin");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run_command("qpdf --check out.pdf").exit_code, 0);
    const Gray page = rendered_gray("out.pdf", 300);
    ASSERT_EQ(page.width, 2550);
    const int left = 75 + 300, top = 150 + 300;  // in dots
    // A column on a line of the sent pattern, a row between the hatching's lines.
    const int column = left + 8 - (left + 8 - 75) % 8, row = top + 8;
    int down = 0, across = 0;
    for (int i = 0; i < 300; ++i) {
      down += static_cast<uint8_t>(page.dots[static_cast<size_t>(top + i) * 2550 + column]) < 128;
      across += static_cast<uint8_t>(page.dots[static_cast<size_t>(row) * 2550 + left + i]) < 128;
    }
    EXPECT_NEAR(down, c.dark_down, 4);
    EXPECT_NEAR(across, c.dark_across, 4);
  }
}

}  // namespace
}  // namespace lpt2pdf::testing
