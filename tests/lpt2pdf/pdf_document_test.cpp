// Laid-out pages written by the PDF writer and read back as a user's tools read them: the fonts
// with pdffonts, the structure with qpdf, the words and their places with pdftotext, the dots
// with a rendering by pdftoppm.
#include "lpt2pdf/pdf_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "printout.h"
#include "support/fresh_directory.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig drops a piece of its configuration while it loads it, once a run: not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

namespace lpt2pdf::testing {
namespace {

using con::testing::run_command;
using Strings = std::vector<std::string>;
using Lpt2pdfWriter = con::testing::InFreshDirectory;

constexpr double kX = 36;  // where the runs start

const PrinterFonts& fonts() {
  static const PrinterFonts fonts;
  return fonts;
}

// The pages as out.pdf, checked whole by qpdf.
void write_pdf(const std::vector<Page>& pages) {
  Output output("out.pdf");
  PdfDocument document(output, fonts());
  for (const Page& page : pages) document.print_page(page);
  ASSERT_TRUE(document.finish()) << document.error();
  EXPECT_EQ(run_command("qpdf --check out.pdf").exit_code, 0);
}

Page letter_page() {
  return Page{612, 792, 1, {}};
}

TextRun run(double baseline, const Font& font, const std::u32string& text) {
  return TextRun{kX, baseline, font, text};
}

std::string utf8(const std::u32string& text) {
  std::string bytes;
  for (char32_t c : text) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | c >> 6);
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xE0 | c >> 12);
      bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

TEST_F(Lpt2pdfWriter, EveryFaceIsEmbeddedAsASubsetAndReadsBackAsUnicode) {
  struct Case {
    Font font;
    std::u32string text;
    const char* face;
  } cases[] = {
      {Font{}, U"Árvíztűrő", "LiberationMono"},
      {Font{Typeface::kMonospace, true, false, 12, 7.2}, U"─┼█▒", "LiberationMono-Bold"},
      {Font{Typeface::kSans, false, true, 10, 0}, U"Tükörfúrógép", "LiberationSans-Italic"},
      {Font{Typeface::kSerif, true, true, 14, 0}, U"Ωμέγα", "LiberationSerif-BoldItalic"},
  };
  Page page = letter_page();
  Strings expected;
  for (const Case& c : cases) {
    page.marks.push_back(run(72 + 20 * static_cast<double>(page.marks.size()), c.font, c.text));
    expected.push_back(utf8(c.text));
  }
  write_pdf({page});
  EXPECT_EQ(read_pdf("out.pdf").texts(), expected);

  // name, type, encoding, emb, sub, uni, object, generation
  std::istringstream listing(run_command("pdffonts out.pdf").out);
  std::string line;
  std::getline(listing, line);
  std::getline(listing, line);
  Strings faces;
  while (std::getline(listing, line)) {
    std::istringstream fields(line);
    std::string name, cid, truetype, encoding, embedded, subset, unicode;
    fields >> name >> cid >> truetype >> encoding >> embedded >> subset >> unicode;
    EXPECT_EQ(cid + " " + truetype, "CID TrueType") << line;
    EXPECT_EQ(embedded + subset + unicode, "yesyesyes") << line;
    ASSERT_EQ(name[6], '+') << line;
    faces.push_back(name.substr(7));
  }
  std::sort(faces.begin(), faces.end());
  EXPECT_EQ(faces, (Strings{"LiberationMono", "LiberationMono-Bold", "LiberationSans-Italic",
                            "LiberationSerif-BoldItalic"}));
}

// The words of "a b  cd e" stand at columns 0, 2, 5 and 8 of the pitch, whatever the face.
TEST_F(Lpt2pdfWriter, AFixedPitchPutsEveryCharacterOnItsColumn) {
  struct Case {
    Typeface face;
    double pitch;
  } cases[] = {
      {Typeface::kMonospace, 7.2}, {Typeface::kMonospace, 6}, {Typeface::kMonospace, 72 / 16.67},
      {Typeface::kSans, 6},        {Typeface::kSerif, 7.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch));
    Page page = letter_page();
    page.marks.push_back(run(100, Font{c.face, false, false, 10, c.pitch}, U"a b  cd e"));
    // A long line drifts by nothing either.
    page.marks.push_back(
        run(120, Font{c.face, false, false, 10, c.pitch}, std::u32string(70, U'n') + U" i"));
    write_pdf({page});
    const Printout pdf = read_pdf("out.pdf");
    ASSERT_EQ(pdf.words.size(), 6u);
    const int columns[] = {0, 2, 5, 8, 0, 71};
    for (size_t i = 0; i < pdf.words.size(); ++i) {
      EXPECT_NEAR(pdf.words[i].x_min, kX + columns[i] * c.pitch, 0.01) << pdf.words[i].text;
    }
    EXPECT_NEAR(pdf.words[2].x_max - pdf.words[2].x_min, 2 * c.pitch, 0.01);
  }
}

// A run spaced apart from its font's pitch: the glyphs stand at the spacing, each as wide as
// the pitch.
TEST_F(Lpt2pdfWriter, ARunSpacedApartFromItsPitchKeepsTheGlyphsWidth) {
  for (double advance : {12.0, 3.6}) {
    SCOPED_TRACE("advance " + std::to_string(advance));
    Page page = letter_page();
    TextRun spaced = run(100, Font{Typeface::kMonospace, false, false, 12, 7.2}, U"abc   d");
    spaced.advance = advance;
    page.marks.push_back(spaced);
    write_pdf({page});
    const Printout pdf = read_pdf("out.pdf");
    ASSERT_EQ(pdf.words.size(), 2u);
    EXPECT_NEAR(pdf.words[0].x_min, kX, 0.01);
    EXPECT_NEAR(pdf.words[0].x_max, kX + 2 * advance + 7.2, 0.01);
    EXPECT_NEAR(pdf.words[1].x_min, kX + 6 * advance, 0.01);
    EXPECT_NEAR(pdf.words[1].x_max - pdf.words[1].x_min, 7.2, 0.01);
  }
}

TEST_F(Lpt2pdfWriter, AProportionalRunAdvancesByItsFaceAndTellsThePrinterSo) {
  const Font sans{Typeface::kSans, false, false, 11, 0};
  Page page = letter_page();
  page.marks.push_back(run(100, sans, U"Wide iii Ő"));
  write_pdf({page});
  const Printout pdf = read_pdf("out.pdf");
  ASSERT_EQ(pdf.texts(), (Strings{"Wide", "iii", "Ő"}));
  double x = kX;
  for (char32_t c : std::u32string(U"Wide ")) x += fonts().advance(sans, c);
  EXPECT_NEAR(pdf.words[1].x_min, x, 0.01);
  for (char32_t c : std::u32string(U"iii ")) x += fonts().advance(sans, c);
  EXPECT_NEAR(pdf.words[2].x_min, x, 0.01);
  EXPECT_GT(fonts().advance(sans, U'W'), 2 * fonts().advance(sans, U'i'));
  EXPECT_EQ(fonts().advance(Font{}, U'W'), 7.2);
}

// Past 256 glyphs of one face the page text needs a second font of it.
TEST_F(Lpt2pdfWriter, MoreGlyphsOfAFaceThanOneByteNamesAllReadBack) {
  Page page = letter_page();
  Strings expected;
  char32_t next = 0x100;  // 320 glyphs: Latin Extended-A, then Cyrillic, then box drawing
  for (int line = 0; line < 8; ++line) {
    std::u32string text;
    while (text.size() < 40) {
      if (next == 0x180) next = 0x410;
      if (next == 0x450) next = 0x2500;
      text += next++;
    }
    page.marks.push_back(run(72 + 14 * line, Font{}, text));
    expected.push_back(utf8(text));
  }
  page.copies = 2;
  write_pdf({page, letter_page()});
  const Printout pdf = read_pdf("out.pdf");
  EXPECT_EQ(pdf.pages, 3);
  Strings texts = pdf.texts();
  ASSERT_EQ(texts.size(), 16u);
  EXPECT_EQ(Strings(texts.begin(), texts.begin() + 8), expected);
  EXPECT_EQ(Strings(texts.begin() + 8, texts.end()), expected);
}

// The gray of each dot of page 1 rendered at 72 dots an inch, one dot a point.
struct Rendering {
  int width = 0, height = 0;
  std::string dots;
  int at(double x, double y) const {
    return static_cast<uint8_t>(
        dots[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
  }
};

Rendering render() {
  EXPECT_EQ(run_command("pdftoppm -r 72 -gray -aa no -aaVector no out.pdf page").exit_code, 0);
  std::string pgm = con::testing::read_file("page-1.pgm");
  Rendering rendering;
  int max = 0;
  int header = 0;
  std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &rendering.width, &rendering.height, &max, &header);
  rendering.dots = pgm.substr(static_cast<size_t>(header) + 1);
  EXPECT_EQ(rendering.dots.size(), static_cast<size_t>(rendering.width * rendering.height));
  return rendering;
}

TEST_F(Lpt2pdfWriter, RectanglesAndRasterDotsPaintWhereAndAsDarkAsLaidOut) {
  Page page{200, 200, 1, {}};
  page.marks.push_back(Rect{10, 10, 40, 20, 1});
  page.marks.push_back(Rect{100, 10, 40, 20, 0.5});
  page.marks.push_back(Rect{20, 15, 10, 10, 0});  // white over black
  // Text after a gray fill is black again.
  page.marks.push_back(TextRun{100, 80, Font{Typeface::kMonospace, false, false, 40, 24}, U"█"});
  // 4 × 2 dots of 2 points each: 1010 / 0101.
  page.marks.push_back(Raster{10, 100, 36, 4, 2, {0b10100000, 0b01010000}});
  write_pdf({page});
  const Rendering dots = render();
  ASSERT_EQ(dots.width, 200);
  struct Probe {
    const char* what;
    double x, y;
    int gray_min, gray_max;
  } probes[] = {
      {"black fill", 12, 12, 0, 10},           {"white over it", 25, 20, 245, 255},
      {"gray fill", 120, 20, 110, 145},        {"outside", 5, 5, 245, 255},
      {"text after the gray", 110, 70, 0, 10}, {"raster dot set", 11, 101, 0, 10},
      {"raster dot clear", 13, 101, 245, 255}, {"second row set", 13, 103, 0, 10},
      {"second row clear", 11, 103, 245, 255}, {"below the raster", 11, 105, 245, 255},
  };
  for (const Probe& p : probes) {
    EXPECT_GE(dots.at(p.x, p.y), p.gray_min) << p.what;
    EXPECT_LE(dots.at(p.x, p.y), p.gray_max) << p.what;
  }
}

// A turned raster: its rows run the way it is turned from the corner where the first starts.
// One dot of four is set, the first of the first row: it lies in the quarter the turn gives.
TEST_F(Lpt2pdfWriter, ATurnedRasterLiesAsTurnedFromItsCorner) {
  struct Quarter {
    double x, y;  // a point inside it, around the corner at (100, 100)
  } constexpr kQuarters[] = {{101, 101}, {101, 99}, {99, 99}, {99, 101}};
  for (int turn = 0; turn < 4; ++turn) {
    SCOPED_TRACE("rotation " + std::to_string(turn * 90));
    Page page{200, 200, 1, {}};
    // 2 × 2 dots of 2 points each: 10 / 00.
    page.marks.push_back(Raster{100, 100, 36, 2, 2, {0b10000000, 0}, turn * 90});
    write_pdf({page});
    const Rendering dots = render();
    for (int quarter = 0; quarter < 4; ++quarter) {
      const Quarter& q = kQuarters[quarter];
      if (quarter == turn) {
        EXPECT_LE(dots.at(q.x, q.y), 10) << "quarter " << quarter;
      } else {
        EXPECT_GE(dots.at(q.x, q.y), 245) << "quarter " << quarter;
      }
    }
  }
}

}  // namespace
}  // namespace lpt2pdf::testing
