// A user's whole way: the viewer on a terminal prints a listing of a megabyte through
// LPT1='|lpt2pdf -o x.pdf', and the PDF holds every line of it on Letter pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "printout.h"
#include "support/dialogue.h"
#include "support/fresh_directory.h"
#include "support/pty_session.h"
#include "support/virtual_run.h"

namespace lpt2pdf::testing {
namespace {

using con::testing::converse;
using con::testing::PtySession;

constexpr size_t kFileSize = 1 << 20;
constexpr size_t kValuesPerLine = 24;
constexpr int kLinesPerPage = 60;
// The viewer, the printer command and lpt2pdf take their time on a busy machine.
constexpr int kPrintingMs = 180'000;

// Bytes with no line of the listing like another, so a lost or doubled line shows.
std::string varied_bytes(size_t count) {
  std::string bytes(count, '\0');
  uint32_t seed = 1;
  for (char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// A data line of the listing as pdftotext gives it: the values without the leading blank.
std::string listing_word(const std::string& bytes, size_t first) {
  std::string word;
  for (size_t i = first; i < std::min(bytes.size(), first + kValuesPerLine); ++i) {
    char value[4];
    std::snprintf(value, sizeof value, "%02X,", static_cast<uint8_t>(bytes[i]));
    word += value;
  }
  return word;
}

using Lpt2pdfTerminal = con::testing::InFreshDirectory;

TEST_F(Lpt2pdfTerminal, AMegabyteListingThroughTheFilterBecomesItsPages) {
  const std::string bytes = varied_bytes(kFileSize);
  con::testing::write_file("big.bin", bytes);
  const std::string path = std::string("PATH=") + TEXTSUITE_BIN_DIR + ":" + std::getenv("PATH");
  PtySession session(TEXTSUITE_BIN_DIR "/viewer",
                     {"LPT1=|lpt2pdf -o x.pdf", path, "PAPERSIZE=letter"}, dir_);
  ASSERT_TRUE(
      converse(session, {{"FILE OLVASÓ PROGRAM", " "},
                         {"2: NYOMTATÁS", "2"},
                         {"Adja meg a file nevét,és a teljes elérési útvonalát", "big.bin\r"}}));
  ASSERT_EQ(session.wait_exit(kPrintingMs), 0) << session.screen_text();

  Printout pdf = read_pdf("x.pdf");
  const size_t data_lines = (kFileSize + kValuesPerLine - 1) / kValuesPerLine;
  const size_t lines = 1 + data_lines;
  EXPECT_EQ(pdf.pages, static_cast<int>((lines + kLinesPerPage - 1) / kLinesPerPage));
  EXPECT_NEAR(pdf.page_height, 792, 0.01);
  ASSERT_EQ(pdf.words.size(), 3 + data_lines);
  EXPECT_EQ(pdf.texts()[0] + " " + pdf.texts()[1] + " " + pdf.texts()[2], "File name: big.bin");
  for (size_t line = 0; line < data_lines; ++line) {
    const Word& word = pdf.words[3 + line];
    ASSERT_EQ(word.text, listing_word(bytes, line * kValuesPerLine)) << "data line " << line;
    ASSERT_EQ(word.page, static_cast<int>((1 + line) / kLinesPerPage + 1)) << "data line " << line;
    ASSERT_EQ(word.column(), 1) << "data line " << line;
  }
}

}  // namespace
}  // namespace lpt2pdf::testing
