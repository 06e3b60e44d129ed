// The printer's pages for PCL 5 jobs: where text, rules and images land, in which fonts.
#include "lpt2pdf/pcl_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printed_pages.h"

namespace lpt2pdf::testing {
namespace {

using Strings = std::vector<std::string>;
using namespace std::string_literals;

constexpr double kPitch = 7.2;
constexpr double kLine = 12;

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST(PrinterPages, PlainTextAtThePowerOnState) {
  Printed printed = print_bytes("ab\r\ncd\n  ef");
  ASSERT_EQ(printed.pages.size(), 1u);
  EXPECT_EQ(printed.page(0).width, kLetterWidth);
  EXPECT_EQ(printed.page(0).height, kLetterHeight);
  EXPECT_EQ(printed.page(0).copies, 1);
  std::vector<TextRun> runs = printed.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(printed.texts(), (Strings{"ab", "cd", "ef"}));
  EXPECT_EQ(runs[0].x, kLetterOffset);
  EXPECT_EQ(runs[0].baseline, kFirstBaseline);
  EXPECT_EQ(runs[0].font, (Font{Typeface::kMonospace, false, false, 12, kPitch}));
  EXPECT_EQ(runs[1].baseline, kFirstBaseline + kLine);
  EXPECT_NEAR(runs[2].x, kLetterOffset + 4 * kPitch, 1e-9);  // LF keeps the column
  EXPECT_EQ(runs[2].baseline, kFirstBaseline + 2 * kLine);
}

TEST(PrinterPages, EachEjectEndsAPage) {
  struct Case {
    const char* what;
    std::string bytes;
    Strings pages;  // the text of each page, its runs joined by '|'
  } cases[] = {
      {"two resets",
       "\x1b"
       "Eone\x1b"
       "Etwo\x1b"
       "E",
       {"one", "two"}},
      {"a reset on a blank page prints nothing",
       "\x1b"
       "E\x1b"
       "E",
       {}},
      {"page eject", "one\x1b&l0Htwo", {"one", "two"}},
      {"the back side", "one\x1b&a2Gtwo", {"one", "two"}},
      {"any paper source ejects a marked page only", "\x1b&l1Hone\x1b&l4H", {"one"}},
      {"form feed, even on a blank page", "one\f\ftwo", {"one", "", "two"}},
      {"past the text length", repeated("x\r\n", 61), {repeated("x|", 59) + "x", "x"}},
      {"a reset inside a command cuts it short",
       "one\x1b&l\x1b"
       "Etwo",
       {"one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printed printed = print_bytes(c.bytes);
    Strings pages;
    for (size_t i = 0; i < printed.pages.size(); ++i) {
      std::string joined;
      for (const std::string& text : printed.texts(i)) joined += (joined.empty() ? "" : "|") + text;
      pages.push_back(joined);
    }
    EXPECT_EQ(pages, c.pages);
  }
}

TEST(PrinterPages, PaperSizeOrientationAndCopies) {
  struct Case {
    const char* what;
    std::string bytes;
    double width, height, first_x;
    int lines;  // on the page before the next comes out
    int copies;
  } cases[] = {
      {"letter", "", 612, 792, 18, 60, 1},
      {"A4", "\x1b&l26A", 595.28, 841.89, 17.04, 64, 1},
      {"legal", "\x1b&l3A", 612, 1008, 18, 78, 1},
      {"executive", "\x1b&l1A", 522, 756, 18, 57, 1},
      {"COM-10 envelope", "\x1b&l81A", 297, 684, 18, 51, 1},
      {"landscape letter", "\x1b&l1O", 792, 612, 14.4, 45, 1},
      {"reverse landscape", "\x1b&l3O", 792, 612, 14.4, 45, 1},
      {"landscape A4", "\x1b&l26a1O", 841.89, 595.28, 14.16, 43, 1},
      {"page length of 84 lines at 6 an inch: legal", "\x1b&l84P", 612, 1008, 18, 78, 1},
      {"a length no paper has changes nothing", "\x1b&l70P", 612, 792, 18, 60, 1},
      {"three copies", "\x1b&l3X", 612, 792, 18, 60, 3},
      {"a text length of 30 lines", "\x1b&l30F", 612, 792, 18, 30, 1},
      {"no perforation skip: down to the page's end", "\x1b&l0L", 612, 792, 18, 63, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printed printed = print_bytes(c.bytes + repeated("x\r\n", c.lines + 1));
    ASSERT_EQ(printed.pages.size(), 2u);
    EXPECT_NEAR(printed.page(0).width, c.width, 0.01);
    EXPECT_NEAR(printed.page(0).height, c.height, 0.01);
    EXPECT_EQ(printed.page(0).copies, c.copies);
    ASSERT_EQ(printed.runs(0).size(), static_cast<size_t>(c.lines));
    EXPECT_NEAR(printed.runs(0)[0].x, c.first_x, 0.01);
    EXPECT_EQ(printed.runs(1).size(), 1u);
  }
  // A new paper or orientation ejects the page in progress.
  EXPECT_EQ(print_bytes("one\x1b&l1Otwo").pages.size(), 2u);
}

TEST(PrinterPages, CompressedReportOf132ColumnsOnLandscape) {
  const std::string row = repeated("0123456789", 13) + "AB";
  for (std::string select : {"\x1b(s16.67H", "\x1b&k2S"}) {
    Printed printed = print_bytes("\x1b&l1O" + select + row + "\r\n" + row);
    ASSERT_EQ(printed.pages.size(), 1u);
    std::vector<TextRun> runs = printed.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(utf8(runs[0].text), row);
    EXPECT_NEAR(runs[0].font.pitch, 72 / 16.67, 1e-9);
    EXPECT_NEAR(runs[0].font.size, 120 / 16.67, 1e-9);
    const double right = runs[0].x + 132 * runs[0].font.pitch;
    EXPECT_LT(right, printed.page(0).width - 14.4);
  }
}

TEST(PrinterPages, CursorPositioning) {
  const double x0 = kLetterOffset;
  const double top = 36;
  struct Case {
    const char* what;
    std::string bytes;  // then "x" is printed
    double x, y;
  } cases[] = {
      {"column", "\x1b&a10C", x0 + 72, kFirstBaseline},
      {"columns on from here", "ab\x1b&a+3C", x0 + 5 * kPitch, kFirstBaseline},
      {"columns back", "abcd\x1b&a-3C", x0 + kPitch, kFirstBaseline},
      {"row", "\x1b&a2R", x0, kFirstBaseline + 2 * kLine},
      {"row and column in one", "\x1b&a2r10C", x0 + 72, kFirstBaseline + 2 * kLine},
      {"decipoints", "\x1b&a720h1440V", x0 + 72, top + 144},
      {"decipoints down from here", "\x1b&a+120V", x0, kFirstBaseline + 12},
      {"dots", "\x1b*p300x600Y", x0 + 72, top + 144},
      {"dots with a fraction of a unit", "\x1b&u600D\x1b*p150.5X", x0 + 18.06, kFirstBaseline},
      {"never left of the page", "\x1b&a-5C", x0, kFirstBaseline},
      {"half-line feed", "\x1b=", x0, kFirstBaseline + kLine / 2},
      {"pushed and popped", "\x1b&a5C\x1b&f0S\x1b&a30c9R\x1b&f1S", x0 + 5 * kPitch, kFirstBaseline},
      {"left margin", "\x1b&a10Lab\r\n", x0 + 72, kFirstBaseline + kLine},
      {"lines per inch", "\x1b&l8D\n", x0, kFirstBaseline + 9},
      {"VMI in 48ths", "\x1b&l4C\n", x0, kFirstBaseline + 6},
      {"HMI in 120ths", "\x1b&k6Hab", x0 + 2 * 3.6, kFirstBaseline},
      {"tab to the next stop", "abc\t", x0 + 8 * kPitch, kFirstBaseline},
      {"backspace", "abc\b", x0 + 2 * kPitch, kFirstBaseline},
      {"top margin on a blank page", "\x1b&l2E\r\n", x0, 3 * kLine + 9},
      {"CR is CR LF", "\x1b&k1Gab\r", x0, kFirstBaseline + kLine},
      {"LF is CR LF", "\x1b&k2Gab\n", x0, kFirstBaseline + kLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printed printed = print_bytes(c.bytes + "x");
    std::vector<TextRun> runs = printed.runs();
    ASSERT_FALSE(runs.empty());
    const TextRun& x = runs.back();
    EXPECT_EQ(utf8(x.text).back(), 'x');
    EXPECT_NEAR(x.x + (x.text.size() - 1) * (x.advance > 0 ? x.advance : x.font.pitch), c.x, 0.01);
    EXPECT_NEAR(x.baseline, c.y, 0.01);
  }
}

TEST(PrinterPages, AFormPlacedByCursorMovesKeepsItsFields) {
  Printed printed =
      print_bytes("\x1b&a5R\x1b&a10CName:\x1b&a30CSmith\x1b&a7R\x1b&a10CCity:\x1b&a30CBudapest");
  std::vector<TextRun> runs = printed.runs();
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(printed.texts(), (Strings{"Name:", "Smith", "City:", "Budapest"}));
  EXPECT_NEAR(runs[1].x, kLetterOffset + 30 * kPitch, 1e-9);
  EXPECT_NEAR(runs[3].baseline, kFirstBaseline + 7 * kLine, 1e-9);
}

TEST(PrinterPages, TextAtTheRightMarginIsClippedOrWrapped) {
  Printed clipped = print_bytes(repeated("x", 85));
  EXPECT_EQ(clipped.texts(), Strings{repeated("x", 80)});
  Printed margin = print_bytes("\x1b&a9M" + repeated("x", 12));
  EXPECT_EQ(margin.texts(), Strings{repeated("x", 10)});
  Printed wrapped = print_bytes("\x1b&s0C\x1b&a9M" + repeated("x", 12));
  EXPECT_EQ(wrapped.texts(), (Strings{repeated("x", 10), "xx"}));
  // Placed past the right margin, text goes on to the page's edge.
  Printed beyond = print_bytes("\x1b&a9M\x1b&a20C" + repeated("y", 70));
  EXPECT_EQ(beyond.texts(), Strings{repeated("y", 60)});
}

TEST(PrinterPages, FontsByTheirCharacteristics) {
  struct Case {
    const char* what;
    std::string select;
    Font font;
  } cases[] = {
      {"bold", "\x1b(s3B", {Typeface::kMonospace, true, false, 12, kPitch}},
      {"italic", "\x1b(s1S", {Typeface::kMonospace, false, true, 12, kPitch}},
      {"12 pitch", "\x1b(s12H", {Typeface::kMonospace, false, false, 10, 6}},
      {"the largest pitch", "\x1b(s900H", {Typeface::kMonospace, false, false, 120.0 / 576, 0.125}},
      {"line printer",
       "\x1b(s0p16.67h8.5v0T",
       {Typeface::kMonospace, false, false, 120 / 16.67, 72 / 16.67}},
      {"proportional Times", "\x1b(s1p10v5T", {Typeface::kSerif, false, false, 10, 0}},
      {"proportional CG Times bold", "\x1b(s1p12v3b4101T", {Typeface::kSerif, true, false, 12, 0}},
      {"Univers", "\x1b(s1p14v4148T", {Typeface::kSans, false, false, 14, 0}},
      {"Arial italic", "\x1b(s1p12v1s16602T", {Typeface::kSans, false, true, 12, 0}},
      {"the default font back",
       "\x1b(s1p3b4148T\x1b(3@",
       {Typeface::kMonospace, false, false, 12, kPitch}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printed printed = print_bytes(c.select + "aM");
    ASSERT_EQ(printed.runs().size(), 1u);
    EXPECT_EQ(printed.runs()[0].font, c.font);
  }
  // Proportional characters advance by their own widths, a blank by the font's space.
  Printed printed = print_bytes("\x1b(s1p10v5TaM b");
  std::vector<TextRun> runs = printed.runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(utf8(runs[0].text), "aM");
  EXPECT_NEAR(runs[1].x, kLetterOffset + 5 + 10 + 5, 1e-9);
}

// An HMI apart from the pitch spaces the characters; the glyphs keep the font's own width.
TEST(PrinterPages, AnHmiApartFromThePitchSpacesTheCharacters) {
  struct Case {
    const char* what;
    std::string bytes;
    double advance;  // of the run: 0 as the pitch
  } cases[] = {
      {"closer", "\x1b&k6H", 3.6},
      {"wider", "\x1b&k18H", 10.8},
      {"the pitch's own", "\x1b&k12H", 0},
      {"a new font sets the HMI to its pitch", "\x1b&k6H\x1b(s12H", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TextRun> runs = print_bytes(c.bytes + "ab").runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(utf8(runs[0].text), "ab");
    EXPECT_NEAR(runs[0].advance, c.advance, 1e-9);
  }
  std::vector<TextRun> runs = print_bytes("\x1b&k6Hab").runs();
  EXPECT_EQ(runs[0].font.pitch, kPitch);
}

TEST(PrinterPages, PrimaryAndSecondaryFonts) {
  Printed printed = print_bytes("\x1b)s3B\x1b)0Na\x0e\xe9\x0f\xe9");
  std::vector<TextRun> runs = printed.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(printed.texts(), (Strings{"a", "é", "Õ"}));  // Latin-1 then Roman-8
  EXPECT_FALSE(runs[0].font.bold);
  EXPECT_TRUE(runs[1].font.bold);
  EXPECT_FALSE(runs[2].font.bold);
}

TEST(PrinterPages, UnderlineUnderTheTextAndItsBlanks) {
  Printed printed = print_bytes("a\x1b&d0Dbc d\x1b&d@e\x1b&dDf");
  std::vector<Rect> rects = printed.rects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_NEAR(rects[0].x, kLetterOffset + kPitch, 1e-9);
  EXPECT_NEAR(rects[0].width, 4 * kPitch, 1e-9);
  EXPECT_NEAR(rects[0].y, kFirstBaseline + 1.2, 1e-9);
  EXPECT_NEAR(rects[0].height, 0.72, 1e-9);
  EXPECT_EQ(rects[0].black, 1);
  EXPECT_NEAR(rects[1].x, kLetterOffset + 6 * kPitch, 1e-9);
  EXPECT_NEAR(rects[1].width, kPitch, 1e-9);
}

TEST(PrinterPages, SymbolSetsTranslateTheCodes) {
  struct Case {
    const char* select;
    std::string codes;
    const char* printed;
  } cases[] = {
      {"", "\xc5\xd5\xe8", "éíÒ"},  // Roman-8
      {"\x1b(0N", "\xe9\xe1", "éá"},
      {"\x1b(2N", "\xf5\xfb", "őű"},
      {"\x1b(10U", "\xc9\xcd\xbb\xdb\xb0", "╔═╗█░"},
      {"\x1b(11U", "\x9b\x9d", "øØ"},
      {"\x1b(12U", "\x9e", "×"},
      {"\x1b(17U", "\x8b\xfb", "őű"},
      {"\x1b(19U", "\x80\xe9", "€é"},
      {"\x1b(9E", "\x8a\xf5", "Šő"},
      {"\x1b(0U", "ab", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    EXPECT_EQ(print_bytes(std::string(c.select) + c.codes).texts(), Strings{c.printed});
  }
  // In the sets that print from 160 up, 128 to 159 are control codes that do nothing; a code a
  // set has no character for prints as a blank.
  Printed roman8 = print_bytes(
      "a\x85\x9f"
      "b\xff"
      "c");
  EXPECT_EQ(roman8.texts(), (Strings{"ab", "c"}));
  EXPECT_NEAR(roman8.runs()[1].x, kLetterOffset + 3 * kPitch, 1e-9);
  // A set the printer does not hold leaves the one in use.
  EXPECT_EQ(print_bytes("\x1b(0N\x1b(99Q\xe9").texts(), Strings{"é"});
}

TEST(PrinterPages, OverstrikesAndCarriageReturnsMakeARunEach) {
  const int lines = 1000;
  Printed printed = print_bytes(repeated("abc\r", lines) + "a\b_");
  ASSERT_EQ(printed.pages.size(), 1u);
  std::vector<TextRun> runs = printed.runs();
  ASSERT_EQ(runs.size(), static_cast<size_t>(lines + 2));
  for (int i = 0; i <= lines; ++i) EXPECT_EQ(runs[static_cast<size_t>(i)].x, kLetterOffset);
  EXPECT_EQ(utf8(runs.back().text), "_");
}

TEST(PrinterPages, JobLanguageLinesAreObeyedNeverPrinted) {
  const std::string uel = "\x1b%-12345X";
  Printed printed = print_bytes(uel + "@PJL JOB NAME=\"report\"\r\n@PJL SET PAPER=A4\r\n" +
                                "@PJL SET ORIENTATION = LANDSCAPE\n@PJL set copies=2\r\n" +
                                "@PJL ENTER LANGUAGE=PCL\r\n\x1b"
                                "Ehello\x1b"
                                "E" +
                                uel + "@PJL EOJ\r\n" + uel);
  ASSERT_EQ(printed.pages.size(), 1u);
  EXPECT_EQ(printed.texts(), Strings{"hello"});
  EXPECT_NEAR(printed.page(0).width, 841.89, 0.01);
  EXPECT_EQ(printed.page(0).copies, 2);
  // With no ENTER line the job's own bytes start where the lines end; a universal exit ends a
  // page as a reset does.
  Printed plain = print_bytes(uel + "@PJL\r\none" + uel + "two");
  EXPECT_EQ(plain.pages.size(), 2u);
  EXPECT_EQ(plain.texts(1), Strings{"two"});
  // What only begins like a job language line is text.
  EXPECT_EQ(print_bytes("@PJ!").texts(), Strings{"@PJ!"});
  EXPECT_EQ(print_bytes("%").texts(), Strings{"%"});
}

// The job language's PCL settings are the job's defaults: a reset goes back to them.
TEST(PrinterPages, JobLanguageSetsThePclDefaults) {
  const std::string uel = "\x1b%-12345X";
  struct Case {
    const char* what;
    std::string lines;
    std::string first;  // the text of "\xc9a"
    double pitch;       // of the font, in points
    double line;        // from one line to the next
  } cases[] = {
      {"none", "", "èa", kPitch, kLine},
      {"symbol set", "@PJL SET LPARM:PCL SYMSET = PC8\r\n", "╔a", kPitch, kLine},
      {"pitch", "@PJL DEFAULT LPARM:PCL PITCH=12\r\n", "èa", 6, kLine},
      {"form lines", "@PJL SET LPARM:PCL FORMLINES = 66\r\n", "èa", kPitch, 720.0 / 66},
      {"values it does not take",
       "@PJL SET LPARM:PCL SYMSET=KLINGON\r\n@PJL SET LPARM:PCL PITCH=0\r\n"
       "@PJL SET LPARM:PCL FORMLINES=2\r\n",
       "èa", kPitch, kLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string page = "\xc9"s + "a\r\nb";
    const std::string reset_and_page = "\x1b(s3B\x1b(0U\x1b"s + "E\xc9";
    Printed printed = print_bytes(uel + c.lines + page + reset_and_page);
    ASSERT_EQ(printed.pages.size(), 2u);
    std::vector<TextRun> runs = printed.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(utf8(runs[0].text), c.first);
    EXPECT_NEAR(runs[0].font.pitch, c.pitch, 1e-9);
    EXPECT_NEAR(runs[1].baseline - runs[0].baseline, c.line, 1e-9);
    // A reset goes back to them.
    ASSERT_EQ(printed.runs(1).size(), 1u);
    EXPECT_EQ(printed.runs(1)[0].font, runs[0].font);
    EXPECT_EQ(utf8(printed.runs(1)[0].text), c.first.substr(0, c.first.size() - 1));
  }
}

TEST(PrinterPages, OtherPrinterLanguagesAreRefused) {
  const std::string uel = "\x1b%-12345X";
  struct Case {
    const char* what;
    std::string bytes;
    Language language;
  } cases[] = {
      {"PCL XL stream", ") HP-PCL XL;2;0;\r\n", Language::kPclXl},
      {"PCL XL after job lines", uel + "@PJL ENTER LANGUAGE=PCLXL\r\n) HP-PCL XL;3;0\n",
       Language::kPclXl},
      {"PostScript", "%!PS-Adobe-3.0\n", Language::kPostScript},
      {"PostScript after an end of job", "\x04%!PS\n", Language::kPostScript},
      {"PostScript by its job line", uel + "@PJL ENTER LANGUAGE = POSTSCRIPT\r\nshowpage",
       Language::kPostScript},
      {"a second job in PCL XL",
       "one\x1b"
       "E" +
           uel + ") HP-PCL XL;2;0\n",
       Language::kPclXl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printed printed = print_bytes(c.bytes + "more");
    EXPECT_EQ(printed.refused, c.language);
    if (c.bytes.starts_with("one")) {
      EXPECT_EQ(printed.pages.size(), 1u);
    } else {
      EXPECT_TRUE(printed.pages.empty());
    }
  }
  EXPECT_EQ(print_bytes("plain %!").refused, std::nullopt);
}

// The print direction turns the logical page on the sheet: text an inch right and an inch below
// the top margin of the turned page, where that lies on the portrait sheet.
TEST(PrinterPages, ThePrintDirectionTurnsTheText) {
  struct Case {
    const char* direction;
    double x, y;  // on the sheet, of the text's start
    int rotation;
  } cases[] = {
      {"0", 90, 108, 0},
      {"90", 90, 792 - 86.4, 90},  // the landscape page across the sheet, its top at the left
      {"180", 612 - 90, 792 - 108, 180},
      {"270", 612 - 90, 86.4, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Printed printed = print_bytes("\x1b&a"s + c.direction + "P\x1b*p300x300Yab");
    std::vector<TextRun> runs = printed.runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].x, c.x, 1e-9);
    EXPECT_NEAR(runs[0].baseline, c.y, 1e-9);
    EXPECT_EQ(runs[0].rotation, c.rotation);
    EXPECT_EQ(printed.page(0).width, kLetterWidth);
  }
  // The cursor stays where it is on the sheet; the margins too, the text area's bottom the new
  // left margin; a turn no quarter is ignored.
  Printed turned = print_bytes("ab\x1b&a90Pc\x1b&a45P\rd");
  std::vector<TextRun> runs = turned.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_NEAR(runs[1].x, kLetterOffset + 2 * kPitch, 1e-9);
  EXPECT_NEAR(runs[1].baseline, kFirstBaseline, 1e-9);
  EXPECT_EQ(runs[1].rotation, 90);
  EXPECT_NEAR(runs[2].x, runs[1].x, 1e-9);
  EXPECT_NEAR(runs[2].baseline, 36 + 60 * kLine, 1e-9);
  EXPECT_EQ(runs[2].rotation, 90);
  // A rectangle turns with the text: its width up the sheet, its height to the right.
  std::vector<Rect> rects = print_bytes("\x1b&a90P\x1b*p300x300Y\x1b*c72h36v0P").rects();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_NEAR(rects[0].x, 90, 1e-9);
  EXPECT_NEAR(rects[0].y, 792 - 86.4 - 7.2, 1e-9);
  EXPECT_NEAR(rects[0].width, 3.6, 1e-9);
  EXPECT_NEAR(rects[0].height, 7.2, 1e-9);
  // A macro called turns the page only while it runs; the cursor stays where it left it.
  std::vector<TextRun> called =
      print_bytes("\x1b&f1y0X\x1b&a90P\x1b*p300x300Yup\x1b&f1X\x1b&f1y3Xon").runs();
  ASSERT_EQ(called.size(), 2u);
  EXPECT_EQ(called[0].rotation, 90);
  EXPECT_EQ(utf8(called[0].text), "up");
  EXPECT_EQ(called[1].rotation, 0);
  EXPECT_NEAR(called[1].x, 90, 1e-9);
  EXPECT_NEAR(called[1].baseline, 792 - 86.4 - 2 * kPitch, 1e-9);
  // A reset or a new orientation prints upright again.
  EXPECT_EQ(print_bytes("\x1b&a180P\x1b"s + "Ex").runs()[0].rotation, 0);
}

TEST(PrinterPages, RectanglesInBlackGrayAndWhite) {
  Printed printed = print_bytes(
      "\x1b*p300x600Y\x1b*c150a30b0P\x1b*c720h360v20g2P\x1b*c1P\x1b*c3P\x1b*c0a5b0P"
      "\x1b*p2300X\x1b*c300A\x1b*c0P");
  std::vector<Rect> rects = printed.rects();
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_NEAR(rects[0].x, kLetterOffset + 72, 1e-9);
  EXPECT_NEAR(rects[0].y, 36 + 144, 1e-9);
  EXPECT_NEAR(rects[0].width, 36, 1e-9);
  EXPECT_NEAR(rects[0].height, 7.2, 1e-9);
  EXPECT_EQ(rects[0].black, 1);
  EXPECT_NEAR(rects[1].width, 72, 1e-9);
  EXPECT_NEAR(rects[1].height, 36, 1e-9);
  EXPECT_NEAR(rects[1].black, 0.15, 1e-9);
  EXPECT_EQ(rects[2].black, 0);  // white
  // Clipped at the sheet's right edge: 18 points and 2300 dots in, 42 points left.
  EXPECT_NEAR(rects[3].width, 42, 1e-9);
}

// Cross-hatches and patterns a job sends down fill rectangles, laid from the logical page's
// top left corner; a reset drops the patterns sent unless they were made permanent.
TEST(PrinterPages, RectanglesFilledWithPatterns) {
  const std::string square = "\x1b*p300x300Y\x1b*c720h720v";
  // Pattern 7: 8 dots wide, 2 high, the first row black.
  const std::string pattern = "\x1b*c7G\x1b*c10W"s + std::string("\0\0\1\0\0\2\0\x08\xff\0", 10);
  struct Case {
    const char* what;
    std::string bytes;
    bool filled;
  } cases[] = {
      {"cross-hatch", square + "1g3P", true},
      {"no such cross-hatch", square + "7g3P", false},
      {"a pattern sent down", pattern + square + "4P", true},
      {"no pattern of that number", pattern + square + "8g4P", false},
      {"a pattern cut short",
       "\x1b*c7G\x1b*c9W"s + std::string("\0\0\1\0\0\2\0\x08\xff", 9) + square + "4P", false},
      {"deleted", pattern + "\x1b*c2Q" + square + "4P", false},
      {"dropped by a reset",
       pattern +
           "\x1b"
           "E" +
           square + "7g4P",
       false},
      {"the current pattern chosen", "\x1b*v3T" + square + "1g5P", true},
      {"made permanent",
       pattern +
           "\x1b*c5Q\x1b"
           "E" +
           square + "7g4P",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Rect> rects = print_bytes(c.bytes + "x").rects();
    ASSERT_EQ(rects.size(), c.filled ? 1u : 0u);
    if (!c.filled) continue;
    ASSERT_NE(rects[0].tile, nullptr);
    EXPECT_NEAR(rects[0].x, kLetterOffset + 72, 1e-9);
    EXPECT_NEAR(rects[0].width, 72, 1e-9);
    EXPECT_NEAR(rects[0].tile_x, kLetterOffset, 1e-9);
    EXPECT_NEAR(rects[0].tile_y, 0, 1e-9);
    EXPECT_EQ(rects[0].tile->dpi, 300);
  }
  const std::vector<Rect> sent = print_bytes(pattern + square + "4P").rects();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].tile->width, 8);
  EXPECT_EQ(sent[0].tile->rows, (std::vector<uint8_t>{0xff, 0}));
}

// Display functions show every byte up to ESC Z, control codes as their pictures, a CR also
// ending the line; what follows ESC Z is obeyed again.
TEST(PrinterPages, DisplayFunctionsShowCommandsAndControlCodes) {
  Printed printed = print_bytes(
      "a\x1bYb\x1b"
      "E\x1b&l0H\r\nc\x1bZ\x1b&l0Hd");
  ASSERT_EQ(printed.pages.size(), 2u);
  EXPECT_EQ(printed.texts(0), (Strings{"a␛Yb␛E␛&l0H␍", "␊c␛Z"}));
  EXPECT_EQ(printed.runs(0)[1].baseline, kFirstBaseline + kLine);
  EXPECT_EQ(printed.texts(1), Strings{"d"});
}

TEST(PrinterPages, HpGl2AndDownloadsAreSkippedWhole) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"vector graphics to their end", "\x1b%0BIN;SP1;PU100,100;PD200,200;LBtext\x03;\x1b%0A"},
      {"font header", "\x1b)s10Wabcdefghij"},
      {"character download", "\x1b*c65E\x1b(s6W\x04\x00\x0e\x01xy"s},
      {"symbol set definition",
       "\x1b(f4W\x1b"
       "E\x0c\r"},
      {"macro definition", "\x1b&f1y0XText\x1b(s3Wxyz\x1b&f1X"},
      {"pattern and configuration data", "\x1b*c2G\x1b*c4Wabcd\x1b*v6W\x00\x01\x01\x08\x08\x08"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(print_bytes("AB" + c.bytes + "CD").texts(), Strings{"ABCD"});
  }
  // A reset ends vector graphics too.
  Printed reset = print_bytes(
      "AB\x1b%1BIN;LBtext\x03;\x1b"
      "ECD");
  ASSERT_EQ(reset.pages.size(), 2u);
  EXPECT_EQ(reset.texts(1), Strings{"CD"});
  // Transparent data prints its codes, control codes among them not obeyed.
  EXPECT_EQ(print_bytes("\x1b&p4Xa\rbcd").texts(), Strings{"abcd"});
}

TEST(PrinterPages, MacrosAreStoredAndRunWhereTheyAreCalled) {
  const std::string define_1 = "\x1b&f1y0X\x1b(s3BMac\x1b&f1X";  // "Mac" in bold
  // Stored, not printed; run, it prints where the cursor stands. Called, what it sets is put
  // back after it, but not the cursor; executed, what it sets stays.
  Printed run = print_bytes(define_1 + "a\x1b&f3Xb\x1b&a20C\x1b&f2Xc");
  ASSERT_EQ(run.texts(), (Strings{"a", "Mac", "b", "Macc"}));
  std::vector<TextRun> runs = run.runs();
  EXPECT_TRUE(runs[1].font.bold);
  EXPECT_FALSE(runs[2].font.bold);
  EXPECT_NEAR(runs[2].x, kLetterOffset + 4 * kPitch, 1e-9);
  EXPECT_TRUE(runs[3].font.bold);
  EXPECT_NEAR(runs[3].x, kLetterOffset + 20 * kPitch, 1e-9);
  // A macro that calls itself stops two deep; a reset inside one does nothing.
  EXPECT_EQ(print_bytes("\x1b&f2y0XA\x1b"
                        "E\x1b&f3X\x1b&f1X\x1b&f3X")
                .texts(),
            Strings{"AA"});
  // A reset deletes the temporary macros and keeps the permanent ones.
  EXPECT_EQ(print_bytes(define_1 +
                        "\x1b&f2y0XTwo\x1b&f1X\x1b&f10X\x1b"
                        "E" +
                        "\x1b&f1y2X\x1b&f2y2X")
                .texts(),
            Strings{"Two"});
}

TEST(PrinterPages, AnOverlayMacroMarksEveryPage) {
  Printed printed = print_bytes(
      "\x1b&f7y0X\x1b&a0R\x1b*c720h10V\x1b*c0PFORM\x1b&f1X\x1b&f4X"
      "\x1b&a5Rone\ftwo\f\x1b&f5Xthree");
  ASSERT_EQ(printed.pages.size(), 3u);
  EXPECT_EQ(printed.texts(0), (Strings{"one", "FORM"}));
  EXPECT_EQ(printed.texts(1), (Strings{"two", "FORM"}));
  EXPECT_EQ(printed.texts(2), Strings{"three"});
  EXPECT_EQ(printed.rects(1).size(), 1u);
  ASSERT_EQ(printed.runs(1).size(), 2u);
  EXPECT_EQ(printed.runs(1)[1].baseline, kFirstBaseline);
  EXPECT_EQ(printed.runs(1)[1].x, kLetterOffset);
}

// Two rows of 16 dots, 0x81 0x7E then 0x81 0x00, in each method.
TEST(PrinterPages, RasterRowsInEachCompressionGiveTheSamePixels) {
  const std::vector<uint8_t> expected = {0x81, 0x7E, 0x81, 0x00};
  struct Case {
    const char* what;
    std::string rows;
  } cases[] = {
      {"unencoded", "\x1b*b0M\x1b*b2W\x81\x7e\x1b*b1W\x81"},
      {"run length", "\x1b*b1M\x1b*b4W\x00\x81\x00\x7e\x1b*b2W\x00\x81"s},
      {"packed bits", "\x1b*b2M\x1b*b3W\x01\x81\x7e\x1b*b2W\x00\x81"s},
      {"delta rows", "\x1b*b3M\x1b*b3W\x20\x81\x7e\x1b*b2W\x01\x00"s},
      {"adaptive", "\x1b*b5M\x1b*b10W\x00\x00\x02\x81\x7e\x03\x00\x02\x01\x00"s},
      {"combined lower case",
       "\x1b*b2m3w\x01\x81\x7e"
       "2W\x00\x81"s},
      {"by plane", "\x1b*b0m2V\x81\x7e\x1b*b1V\x81"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printed printed = print_bytes("\x1b*t150R\x1b*r16S\x1b*r1A" + c.rows + "\x1b*rBx");
    std::vector<Raster> rasters = printed.rasters();
    ASSERT_EQ(rasters.size(), 1u);
    EXPECT_EQ(rasters[0].dpi, 150);
    EXPECT_EQ(rasters[0].width, 16);
    EXPECT_EQ(rasters[0].height, 2);
    EXPECT_EQ(rasters[0].rows, expected);
    EXPECT_EQ(rasters[0].x, kLetterOffset);
    EXPECT_EQ(rasters[0].y, kFirstBaseline);
    // The cursor stands below the image.
    ASSERT_EQ(printed.runs().size(), 1u);
    EXPECT_NEAR(printed.runs()[0].baseline, kFirstBaseline + 2 * 72.0 / 150, 1e-9);
  }
}

// Rows along the sheet's width on a landscape page run down it, each row left of the one
// before; along the logical page (the default) they run across it, and they turn with the
// print direction.
TEST(PrinterPages, RasterRowsAlongTheLogicalPageOrTheSheetsWidth) {
  struct Case {
    const char* what;
    std::string setting;
    double x, y;  // of the corner where the first row starts
    int rotation;
    int width;              // to the sheet's edge, at 300 an inch
    double then_x, then_y;  // where text after one row starts
  } cases[] = {
      {"landscape, along the page", "\x1b&l1O", 86.4, 108, 0, 2940, 86.4, 108 + 0.24},
      {"landscape, along the width", "\x1b&l1O\x1b*r3F", 86.4, 108, 270, 2100, 86.4 - 0.24, 108},
      {"landscape, back along the page", "\x1b&l1O\x1b*r3F\x1b*r0F", 86.4, 108, 0, 2940, 86.4,
       108 + 0.24},
      {"portrait turned 90, along the page", "\x1b&a90P", 90, 705.6, 90, 2940, 90 + 0.24, 705.6},
      {"portrait turned 90, along the width", "\x1b&a90P\x1b*r3F", 90, 705.6, 0, 2175, 90,
       705.6 + 0.24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printed printed =
        print_bytes(c.setting + "\x1b*p300x300Y\x1b*t300R\x1b*r1A\x1b*b1W\xff\x1b*rBx");
    std::vector<Raster> rasters = printed.rasters();
    ASSERT_EQ(rasters.size(), 1u);
    EXPECT_NEAR(rasters[0].x, c.x, 1e-9);
    EXPECT_NEAR(rasters[0].y, c.y, 1e-9);
    EXPECT_EQ(rasters[0].rotation, c.rotation);
    EXPECT_EQ(rasters[0].width, c.width);
    ASSERT_EQ(printed.runs().size(), 1u);
    EXPECT_NEAR(printed.runs()[0].x, c.then_x, 1e-9);
    EXPECT_NEAR(printed.runs()[0].baseline, c.then_y, 1e-9);
  }
}

TEST(PrinterPages, RasterImagesInPlace) {
  // Started at the cursor, a row offset, rows repeated by a block, and the width cut to 12.
  Printed printed = print_bytes(
      "\x1b*p300x300Y\x1b*t300R\x1b*r12S\x1b*r1A\x1b*b0M\x1b*b2W\xff\xff\x1b*b1Y"
      "\x1b*b5M\x1b*b10W\x00\x00\x01\xf0\x05\x00\x02\x04\x00\x01\x1b*rC"s);
  // White rows part the image into pieces.
  std::vector<Raster> rasters = printed.rasters();
  ASSERT_EQ(rasters.size(), 2u);
  for (const Raster& raster : rasters) {
    EXPECT_NEAR(raster.x, kLetterOffset + 72, 1e-9);
    EXPECT_EQ(raster.width, 12);
  }
  EXPECT_NEAR(rasters[0].y, 36 + 72, 1e-9);
  EXPECT_EQ(rasters[0].rows, (std::vector<uint8_t>{0xff, 0xf0}));
  EXPECT_NEAR(rasters[1].y, 36 + 72 + 2 * 0.24, 1e-9);
  EXPECT_EQ(rasters[1].rows, (std::vector<uint8_t>{0xf0, 0, 0xf0, 0, 0xf0, 0}));
  // Rows past the page's end are not drawn; an image with no rows is not drawn at all.
  Printed long_image =
      print_bytes("\x1b*p0x2900Y\x1b*t75R\x1b*r1A" + repeated("\x1b*b1W\xff", 100) + "\x1b*rB");
  ASSERT_EQ(long_image.rasters().size(), 1u);
  EXPECT_EQ(long_image.rasters()[0].height, 62);  // 60 points left below 36 + 696
  EXPECT_TRUE(print_bytes("\x1b*r1A\x1b*rBx").rasters().empty());
}

}  // namespace
}  // namespace lpt2pdf::testing
