// Printer bytes through the built lpt2pdf, read back from the PDF: what is printed where.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "console/text/cp852.h"
#include "printfile/printfile.h"
#include "printout.h"
#include "support/fresh_directory.h"
#include "support/virtual_run.h"

namespace lpt2pdf::testing {
namespace {

using Strings = std::vector<std::string>;
using Lpt2pdfPages = con::testing::InFreshDirectory;

// Lines "L1" to "Ln", each ended by CR LF.
std::string numbered_lines(int count) {
  std::string text;
  for (int line = 1; line <= count; ++line) text += "L" + std::to_string(line) + "\r\n";
  return text;
}

// Returns the first exact match, or null. The pointer leads into the printout's own words, so the
// printout must outlive it.
const Word* find_word(const Printout& printout, const std::string& text) {
  for (const Word& word : printout.words) {
    if (word.text == text) return &word;
  }
  return nullptr;
}

// What printfile sends for a file holding every letter of its table, a blank between them.
std::string printfile_printout(const std::string& utf8_letters) {
  con::testing::write_file("letters.txt", con::to_cp852(utf8_letters));
  con::testing::VirtualRun run;
  run.at(100).key(' ').type("letters.txt").key(con::kKeyEnter).key(con::kKeyEnter).key('2');
  // EXPECT, because gtest's ASSERT macros return without a value and so need a void function.
  EXPECT_EQ(run.run(printfile::printfile_main).exit_code, 0);
  return run.printer();
}

TEST_F(Lpt2pdfPages, PrintfileLettersReadBackAsTheirUnicodeLetters) {
  const std::string printout = printfile_printout("ü é Ő ő É ĺ ö Ö Ü á í ó ú Á Í Ó Ú Ű ű");
  const Strings printed = {"ü", "é", "Ô", "ô", "É", "Í", "ö", "Ö", "Ü", "á",
                           "í", "ó", "ú", "Á", "Í", "Ó", "Ú", "Û", "û"};
  Printout pdf = print(printout);
  ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
  // Not all letters come back as sent: Ő and ő read back as Ô and ô, Ű and ű as Û and û, and ĺ as
  // Í.
  EXPECT_EQ(pdf.texts(), printed);
  // After printfile's blank, every other column, in the first line half an inch down.
  for (size_t i = 0; i < pdf.words.size(); ++i) {
    EXPECT_EQ(pdf.words[i].column(), 1 + 2 * static_cast<int>(i)) << pdf.words[i].text;
    EXPECT_NEAR(pdf.words[i].x_min, kLeftEdge + (1 + 2 * static_cast<int>(i)) * kPitch, 0.1);
  }
  ASSERT_FALSE(pdf.words.empty());
  const double baseline = 36 + 0.75 * kLineSpacing;
  // The box's top and bottom depend on the font, so the test asks only that the box straddles the
  // baseline.
  EXPECT_LT(pdf.words[0].y_min, baseline);
  EXPECT_GT(pdf.words[0].y_max, baseline);
}

TEST_F(Lpt2pdfPages, ALineFeedPastTheTextLengthStartsAPage) {
  struct Case {
    const char* paper;
    double width, height;
    int lines;
    int pages;
  } cases[] = {
      {"letter", 612, 792, 60, 1},
      {"letter", 612, 792, 61, 2},
      {"a4", 595.28, 841.89, 64, 1},
      {"a4", 595.28, 841.89, 65, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + ", " + std::to_string(c.lines) + " lines");
    Printout pdf = print(numbered_lines(c.lines), std::string("-p ") + c.paper);
    ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
    // The sixtieth line feed on letter already passes the text length, yet one page is expected: a
    // page begun that way and left empty does not come out.
    EXPECT_EQ(pdf.pages, c.pages);
    EXPECT_NEAR(pdf.page_width, c.width, 0.01);
    EXPECT_NEAR(pdf.page_height, c.height, 0.01);
    const Word* first = find_word(pdf, "L1");
    const Word* last = find_word(pdf, "L" + std::to_string(c.lines));
    // Both pointers are dereferenced below, so a missing word has to stop the test here.
    ASSERT_TRUE(first && last);
    EXPECT_EQ(last->page, c.pages);
    // The page's last line, or the first line of the next page.
    const int line_on_page = (c.lines - 1) % (c.pages == 1 ? c.lines : c.lines - 1);
    // Heights count from the top of each word's own page. With 60 lines, 59 % 60 puts the last one
    // 59 lines below L1; with 61, 60 % 60 is 0, level with L1 though a page later.
    EXPECT_NEAR(last->y_min - first->y_min, line_on_page * kLineSpacing, 0.01);
  }
}

TEST_F(Lpt2pdfPages, AFormFeedEndsThePageEvenAnEmptyOne) {
  struct Case {
    const char* what;
    std::string bytes;
    int pages;
    int b_page;  // where "b" is printed; 0: nowhere
  } cases[] = {
      {"between two lines", "a\fb", 2, 2},
      {"at the end", "a\r\n\f", 1, 0},
      {"form feeds only", "\f\f\f", 3, 0},
      {"after a full page", numbered_lines(60) + "\fb", 3, 3},
  };
  // In the last case the sixtieth line feed has already begun page 2, so the form feed ends that
  // page empty and "b" lands on page 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printout pdf = print(c.bytes);
    ASSERT_EQ(pdf.exit_code, 0) << pdf.errors;
    EXPECT_EQ(pdf.pages, c.pages);
    const Word* b = find_word(pdf, "b");
    EXPECT_EQ(b ? b->page : 0, c.b_page);
  }
  // The column is kept, and the new page starts at its first line.
  Printout pdf = print("ab\r\nc\fd");
  const Word* d = find_word(pdf, "d");
  ASSERT_TRUE(d && find_word(pdf, "ab"));
  // "c" leaves the cursor in column 1, and the form feed does not return it to 0.
  EXPECT_EQ(d->column(), 1);
  EXPECT_NEAR(d->y_min, find_word(pdf, "ab")->y_min, 0.01);
}

// Line, column and text of each word, in that order: words struck over each other come in no
// set order from the PDF.
struct Placed {
  std::string text;
  int column;
  int line;
  bool operator==(const Placed&) const = default;
  bool operator<(const Placed& other) const {
    return std::tie(line, column, text) < std::tie(other.line, other.column, other.text);
  }
};

std::vector<Placed> placed_words(const Printout& pdf) {
  std::vector<Placed> placed;
  if (pdf.words.empty()) return placed;
  // Lines are counted from the first word read back, so a case's first word has to be on its top
  // line; a shift of the whole text down would not show.
  const double top = pdf.words[0].y_min;
  for (const Word& word : pdf.words) {
    placed.push_back({word.text, word.column(),
                      static_cast<int>(std::lround((word.y_min - top) / kLineSpacing))});
  }
  std::sort(placed.begin(), placed.end());
  return placed;
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Placed.
void PrintTo(const Placed& p, std::ostream* out) {
  *out << "{" << p.text << " " << p.column << " " << p.line << "}";
}

TEST_F(Lpt2pdfPages, ControlBytesMoveAsThePrinterDoes) {
  // Fills columns 0 to 79 exactly, so the "yyy" sent after it starts at the first clipped column.
  const std::string eighty(80, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Placed> printed;
  } cases[] = {
      {"CR overprints the line", "abc\rxyz", {{"abc", 0, 0}, {"xyz", 0, 0}}},
      {"BS overstrikes a character", "ab\b_", {{"ab", 0, 0}, {"_", 1, 0}}},
      {"BS stops at the left margin", "a\b\b\bb", {{"a", 0, 0}, {"b", 0, 0}}},
      {"LF keeps the column", "ab\ncd", {{"ab", 0, 0}, {"cd", 2, 1}}},
      {"HT to the next multiple of 8", "a\tb\tc", {{"a", 0, 0}, {"b", 8, 0}, {"c", 16, 0}}},
      {"HT from a tab stop goes on", "12345678\tx", {{"12345678", 0, 0}, {"x", 16, 0}}},
      {"text past column 80 is clipped", eighty + "yyy\r\nz", {{eighty, 0, 0}, {"z", 0, 1}}},
  };
  for (const Case& c : cases) {
    Printout pdf = print(c.bytes);
    EXPECT_EQ(pdf.exit_code, 0) << pdf.errors;
    EXPECT_EQ(placed_words(pdf), c.printed) << c.what;
  }
}

// Each between "AB" and "CD", which then print as one word.
TEST_F(Lpt2pdfPages, EscapeSequencesAndControlCodesPrintNothing) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"font selection with values", "\x1b(s0p10h12v3T"},
      {"symbol set, no group character", "\x1b(8U"},
      {"raster data skipped by its length", "\x1b*b3WXYZ"},
      {"codes 127 to 159", "\x7f\x80\x8f\x9f"},
      {"control bytes the printer ignores", "\x01\x07\x0e\x0f"},
  };
  for (const Case& c : cases) {
    // Joined at run time: written in one literal, "\x0f" followed by "CD" would be read as one
    // longer hex escape, since C and D are hex digits.
    Printout pdf = print("AB" + c.bytes + "CD");
    EXPECT_EQ(pdf.exit_code, 0) << pdf.errors;
    // A single word also shows that the cursor did not move: a skipped column or more would part
    // "AB" from "CD".
    EXPECT_EQ(pdf.texts(), Strings{"ABCD"}) << c.what;
  }
}

}  // namespace
}  // namespace lpt2pdf::testing
