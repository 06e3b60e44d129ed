// The built lpt2pdf's answers to its command line, its inputs and its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "printout.h"
#include "support/fresh_directory.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace lpt2pdf::testing {
namespace {

using con::testing::CommandResult;
using con::testing::read_file;
using con::testing::run_command;
using con::testing::write_file;
using Lpt2pdfCommandLine = con::testing::InFreshDirectory;

// The standard input from the bytes given, the standard output to the file named.
CommandResult run(const std::string& arguments, const std::string& input = "",
                  const std::string& output = "") {
  // Written even when the input is empty, so stdin.bin turns up in what files_here() lists. It has
  // to exist before the command runs, as the shell opens it for the redirection.
  write_file("stdin.bin", input);
  return run_command(std::string(kProgram) + " " + arguments + " < stdin.bin" +
                     (output.empty() ? "" : " > " + output));
}

// What is in the current folder, hidden files too, by name.
std::vector<std::string> files_here() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives names in no set order; sorted, they can be compared with a literal
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Lpt2pdfCommandLine, ABadArgumentIsAUsageErrorWithNothingPrinted) {
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"-x", "lpt2pdf: ismeretlen argumentum / unknown argument: '-x'\n"},
      {"--output=x.pdf", "lpt2pdf: ismeretlen argumentum / unknown argument: '--output=x.pdf'\n"},
      {"-p a5", "lpt2pdf: ismeretlen papírméret / unknown paper size: 'a5'\n"},
      {"-o", "lpt2pdf: hiányzó érték / missing value: '-o'\n"},
      {"--help x", "lpt2pdf: '--help' mellett nem állhat más / takes nothing beside it\n"},
      {"-p a4 --version",
       "lpt2pdf: '--version' mellett nem állhat más / takes nothing beside it\n"},
  };
  for (const Case& c : cases) {
    // The input holds printable text, so an empty output shows that the arguments were refused,
    // not that there was nothing to print.
    CommandResult r = run(c.arguments, "text");
    EXPECT_EQ(r.exit_code, 2) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    EXPECT_EQ(r.err, std::string(c.message) +
                         "Használat / Usage: lpt2pdf [-p a4|letter] [-o FILE] [FILE...]\n"
                         "Bővebben / more: lpt2pdf --help\n");
  }
}

TEST_F(Lpt2pdfCommandLine, NothingToPrintGivesNoPdfAndKeepsTheFile) {
  // Two literals, because a hex escape takes in all hex digits that follow: E is one, and "\x1bE"
  // would be a single value too large for a char.
  const std::string printer_reset = std::string("\x1b") + "E";
  for (const std::string& input : {std::string(), std::string("\r\n\r\n"), printer_reset}) {
    CommandResult r = run("-o x.pdf", input);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "lpt2pdf: no pages\n");
    EXPECT_FALSE(std::filesystem::exists("x.pdf"));
    write_file("old.pdf", "kept");
    r = run("-o old.pdf", input);
    EXPECT_EQ(read_file("old.pdf"), "kept");
    // No -o and "-o -" both mean the standard output, which must stay empty rather than receive a
    // PDF with no pages.
    for (const char* to_stdout : {"", "-o -"}) {
      r = run(to_stdout, input);
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "lpt2pdf: no pages\n");
    }
    // The full listing also catches a leftover temporary file, which checking for x.pdf alone
    // would miss.
    EXPECT_EQ(files_here(), (std::vector<std::string>{"old.pdf", "stdin.bin"}));
  }
}

TEST_F(Lpt2pdfCommandLine, AFullDiskIsReportedAndFails) {
  // /dev/full opens normally and fails on writing, with "No space left on device". Here the shell
  // opens it, so the message can name just the standard output; in the second run lpt2pdf is given
  // the path and names it.
  CommandResult r = run("-p a4", "text\r\n", "/dev/full");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "lpt2pdf: cannot write the standard output: No space left on device\n");
  r = run("-p a4 -o /dev/full", "text\r\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "lpt2pdf: cannot write '/dev/full': No space left on device\n");
}

TEST_F(Lpt2pdfCommandLine, FilesPrintAsOneJobInTheirOrder) {
  write_file("one", "first");
  write_file("two", "\r\nsecond");
  // The "-" puts the standard input between the two files. The blank before "stdin" and the line
  // break before "second" keep the three words apart even if the bytes run straight on.
  CommandResult r = run("-p letter -o x.pdf one - two", " stdin");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  Printout pdf = read_pdf("x.pdf");
  EXPECT_EQ(pdf.pages, 1);
  EXPECT_EQ(pdf.texts(), (std::vector<std::string>{"first", "stdin", "second"}));
}

TEST_F(Lpt2pdfCommandLine, AnInputThatFailsStopsTheJob) {
  // One that will not open: nothing printed at all.
  write_file("one", "first");
  // The missing file comes after a good one, so the absent x.pdf shows that "one" was not printed
  // before the failure was found.
  CommandResult missing = run("-o x.pdf one nowhere");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "lpt2pdf: cannot open 'nowhere': No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists("x.pdf"));
  // One that fails part way: what was read before is printed.
  std::filesystem::create_directory("folder");
  // A folder can be opened for reading but not read, so it gets past the opening and fails later.
  // The exit code is 1 even though a readable PDF is left.
  CommandResult unreadable = run("-p letter -o x.pdf one folder");
  EXPECT_EQ(unreadable.exit_code, 1);
  EXPECT_EQ(unreadable.err, "lpt2pdf: cannot read 'folder': Is a directory\n");
  EXPECT_EQ(read_pdf("x.pdf").texts(), std::vector<std::string>{"first"});
}

// The printer file named as both input and output is kept, whichever way it comes in.
TEST_F(Lpt2pdfCommandLine, AnOutputThatIsAlsoAnInputIsRefusedAndKept) {
  // In the second case the shell opens LPT1 and the arguments give it as output alone, so
  // comparing names would not find the clash.
  for (const std::string& arguments :
       {std::string("-o LPT1 LPT1"), std::string("-o LPT1 - < LPT1")}) {
    write_file("LPT1", "printed earlier\r\n");
    // Not through run(), whose own "< stdin.bin" would come last on the line and replace "< LPT1".
    CommandResult r = run_command(std::string(kProgram) + " " + arguments);
    EXPECT_EQ(r.exit_code, 1) << arguments;
    EXPECT_EQ(r.err, "lpt2pdf: 'LPT1' is an input too; the PDF would write over it\n") << arguments;
    EXPECT_EQ(con::testing::read_file("LPT1"), "printed earlier\r\n") << arguments;
  }
}

TEST_F(Lpt2pdfCommandLine, ThePaperIsTheSystemsUnlessChosen) {
  struct Case {
    // Environment assignments, two of them in some rows. An empty PAPERSIZE does not settle the
    // paper, and the file named by PAPERCONF is consulted.
    const char* setting;
    const char* arguments;
    // In points, 72 to the inch: A4 is 297 mm, 297 / 25.4 * 72 = 841.89; letter is 11 inches, 792;
    // A5 is 210 mm, 595.28.
    double height;
  } cases[] = {
      {"PAPERSIZE=a4", "", 841.89},
      {"PAPERSIZE=letter", "", 792},
      {"PAPERSIZE=a4", "-p letter", 792},
      {"PAPERSIZE=A4", "", 841.89},
      // The setting file's first word that is not a comment; letter where there is no file.
      {"PAPERSIZE= PAPERCONF=papers", "", 595.28},
      {"PAPERSIZE= PAPERCONF=no-such-file", "", 792},
  };
  // A comment, an empty line and blanks around the word, all to be skipped. The system's setting
  // may name a5, though -p refuses it.
  write_file("papers", "# the office's paper\n\n  a5  \n");
  for (const Case& c : cases) {
    Printout pdf = print("x", c.arguments, c.setting);
    EXPECT_EQ(pdf.exit_code, 0) << pdf.errors;
    EXPECT_NEAR(pdf.page_height, c.height, 0.01) << c.setting << " " << c.arguments;
  }
  // A bad system setting exits with 1 and no usage text, unlike a bad -p, which is a usage error
  // with 2.
  Printout unknown = print("x", "", "PAPERSIZE=nonsense");
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.errors, "lpt2pdf: unknown paper size 'nonsense' in the system's setting\n");
}

}  // namespace
}  // namespace lpt2pdf::testing
