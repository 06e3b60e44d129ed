/*
 * Runs the built program on bytes through fixed file names in the current directory, then turns
 * its PDF back into words with positions. print hands out.pdf to read_pdf, which has pdftotext
 * write bbox.html and scans that line by line, passing each word's text through unescaped. An
 * empty PDF or a failed pdftotext gives a Printout with no pages, not an error. Runs sharing a
 * directory overwrite each other's files, so they must not overlap.
 */
#include "printout.h"

#include <cmath>
#include <cstdlib>
#include <regex>

#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace lpt2pdf::testing {

int Word::column() const {
  return static_cast<int>(std::lround((x_min - kLeftEdge) / kPitch));
}

std::vector<std::string> Printout::texts() const {
  std::vector<std::string> texts;
  for (const Word& word : words) texts.push_back(word.text);
  return texts;
}

Printout print(std::string_view bytes, const std::string& arguments,
               const std::string& environment) {
  con::testing::write_file("in.bin", bytes);
  std::remove("out.pdf");
  const con::testing::CommandResult result = con::testing::run_command(
      environment + " " + kProgram + " " + arguments + " in.bin > out.pdf");
  Printout printout = read_pdf("out.pdf");
  // read_pdf returns a fresh Printout with exit_code -1, so the run's own results go in
  // afterwards.
  printout.exit_code = result.exit_code;
  printout.errors = result.err;
  return printout;
}

// A word as the HTML of pdftotext writes it, with its entities.
std::string unescaped(std::string text) {
  // The ampersand comes last, so that "&amp;lt;" ends as "&lt;" and not as "<".
  const std::pair<std::string, std::string> kEntities[] = {
      {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + character.size())) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

// The bounding boxes pdftotext gives, one element a line.
Printout read_pdf(const std::string& path) {
  Printout printout;
  if (con::testing::read_file(path).empty()) return printout;
  const std::string command =
      "pdftotext -bbox " + con::testing::shell_quoted(path) + " bbox.html 2>/dev/null";
  if (std::system(command.c_str()) != 0) return printout;
  const std::string html = con::testing::read_file("bbox.html");
  const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  size_t start = 0;
  while (start < html.size()) {
    size_t end = html.find('\n', start);
    if (end == std::string::npos) end = html.size();
    const std::string line = html.substr(start, end - start);
    start = end + 1;
    std::smatch match;
    // A page's line precedes its words, so the count is already their page number, from 1; the
    // size kept is the last page's.
    if (std::regex_search(line, match, page)) {
      ++printout.pages;
      printout.page_width = std::stod(match[1]);
      printout.page_height = std::stod(match[2]);
    } else if (std::regex_search(line, match, word)) {
      printout.words.push_back({printout.pages, std::stod(match[1]), std::stod(match[2]),
                                std::stod(match[3]), std::stod(match[4]), unescaped(match[5])});
    }
  }
  return printout;
}

}  // namespace lpt2pdf::testing
