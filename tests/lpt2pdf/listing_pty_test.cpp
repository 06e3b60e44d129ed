// A user's whole way: the viewer on a terminal prints a listing through LPT1='|lpt2pdf -o x.pdf',
// and the PDF holds every line of it on Letter pages, or every line sent before a Ctrl-C.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "printout.h"
#include "support/dialogue.h"
#include "support/fresh_directory.h"
#include "support/pty_session.h"
#include "support/shell_command.h"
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

bool temporary_file_here() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename().string().starts_with(".x.pdf.")) return true;
  }
  return false;
}

// The terminal's Ctrl-C stops the viewer, not the printer command: the viewer closes the pipe,
// and lpt2pdf ends with its input and keeps every page it got.
TEST_F(Lpt2pdfTerminal, CtrlCInTheViewerEndsThePrintoutWithThePagesSent) {
  constexpr size_t kLongFile = 16 << 20;  // prints for far longer than the test waits
  const std::string bytes = varied_bytes(kLongFile);
  con::testing::write_file("big.bin", bytes);
  const std::string path = std::string("PATH=") + TEXTSUITE_BIN_DIR + ":" + std::getenv("PATH");
  PtySession session(TEXTSUITE_BIN_DIR "/viewer",
                     {"LPT1=|lpt2pdf -o x.pdf; echo $? > status", path, "PAPERSIZE=letter"}, dir_);
  ASSERT_TRUE(
      converse(session, {{"FILE OLVASÓ PROGRAM", " "},
                         {"2: NYOMTATÁS", "2"},
                         {"Adja meg a file nevét,és a teljes elérési útvonalát", "big.bin\r"}}));
  // The first page has reached lpt2pdf.
  ASSERT_TRUE(session.wait_until(temporary_file_here, kPrintingMs));
  session.send("\x03");
  EXPECT_EQ(session.wait_exit(kPrintingMs), 255) << session.screen_text();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPrintingMs);
  while (con::testing::read_file("status").empty() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(con::testing::read_file("status"), "0\n");
  EXPECT_FALSE(temporary_file_here());

  EXPECT_EQ(con::testing::run_command("qpdf --check x.pdf").exit_code, 0);
  Printout pdf = read_pdf("x.pdf");
  ASSERT_GT(pdf.words.size(), 3u);
  EXPECT_LT(pdf.words.size(), 3 + kLongFile / kValuesPerLine);
  const size_t data_lines = pdf.words.size() - 3;
  EXPECT_EQ(pdf.pages, static_cast<int>((1 + data_lines + kLinesPerPage - 1) / kLinesPerPage));
  // The last line may be cut where the viewer stopped.
  for (size_t line = 0; line + 1 < data_lines; ++line) {
    ASSERT_EQ(pdf.words[3 + line].text, listing_word(bytes, line * kValuesPerLine)) << line;
  }
  EXPECT_TRUE(
      listing_word(bytes, (data_lines - 1) * kValuesPerLine).starts_with(pdf.words.back().text));
}

}  // namespace
}  // namespace lpt2pdf::testing
