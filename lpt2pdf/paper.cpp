/*
 * Turns paper names into sizes in points and finds which name the system is set to. The two halves
 * meet only in the name: system_paper_name reads the environment and the setting file and returns
 * a word it does not check, and paper_named looks a word up in the table and may find nothing. A
 * caller that chains them has to handle that empty result.
 */
#include "lpt2pdf/paper.h"

#include <strings.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lpt2pdf {
namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;

constexpr double from_mm(double millimetres) {
  return millimetres * kPointsPerInch / kMillimetresPerInch;
}

// The table deduces its element type and count from its entries, so each one spells this type out.
// Width may exceed height: ledger is 1224 by 792, tabloid the same sheet as 792 by 1224.
struct NamedPaper {
  const char* name;
  Paper size;
};

// The names and sizes the system's paper setting uses (paperconf(1) lists the same), matched
// without regard to case.
constexpr std::array kPapers = {
    NamedPaper{"a4", {from_mm(210), from_mm(297)}},
    NamedPaper{"letter", {612, 792}},
    NamedPaper{"note", {612, 792}},
    NamedPaper{"legal", {612, 1008}},
    NamedPaper{"executive", {522, 756}},
    NamedPaper{"halfletter", {396, 612}},
    NamedPaper{"halfexecutive", {378, 522}},
    NamedPaper{"11x17", {792, 1224}},
    NamedPaper{"statement", {396, 612}},
    NamedPaper{"folio", {612, 936}},
    NamedPaper{"quarto", {610, 780}},
    NamedPaper{"10x14", {720, 1008}},
    NamedPaper{"ledger", {1224, 792}},
    NamedPaper{"tabloid", {792, 1224}},
    NamedPaper{"a0", {from_mm(841), from_mm(1189)}},
    NamedPaper{"a1", {from_mm(594), from_mm(841)}},
    NamedPaper{"a2", {from_mm(420), from_mm(594)}},
    NamedPaper{"a3", {from_mm(297), from_mm(420)}},
    NamedPaper{"a5", {from_mm(148), from_mm(210)}},
    NamedPaper{"a6", {from_mm(105), from_mm(148)}},
    NamedPaper{"a7", {from_mm(74), from_mm(105)}},
    NamedPaper{"a8", {from_mm(52), from_mm(74)}},
    NamedPaper{"a9", {from_mm(37), from_mm(52)}},
    NamedPaper{"a10", {from_mm(26), from_mm(37)}},
    NamedPaper{"b0", {from_mm(1000), from_mm(1414)}},
    NamedPaper{"b1", {from_mm(707), from_mm(1000)}},
    NamedPaper{"b2", {from_mm(500), from_mm(707)}},
    NamedPaper{"b3", {from_mm(353), from_mm(500)}},
    NamedPaper{"b4", {from_mm(250), from_mm(353)}},
    NamedPaper{"b5", {from_mm(176), from_mm(250)}},
    NamedPaper{"b6", {from_mm(125), from_mm(176)}},
    NamedPaper{"b7", {from_mm(88), from_mm(125)}},
    NamedPaper{"b8", {from_mm(62), from_mm(88)}},
    NamedPaper{"b9", {from_mm(44), from_mm(62)}},
    NamedPaper{"b10", {from_mm(31), from_mm(44)}},
    NamedPaper{"c2", {from_mm(458), from_mm(648)}},
    NamedPaper{"c3", {from_mm(324), from_mm(458)}},
    NamedPaper{"c4", {from_mm(229), from_mm(324)}},
    NamedPaper{"c5", {from_mm(162), from_mm(229)}},
    NamedPaper{"c6", {from_mm(114), from_mm(162)}},
    NamedPaper{"c7", {from_mm(81), from_mm(114)}},
    NamedPaper{"c8", {from_mm(57), from_mm(81)}},
    NamedPaper{"DL", {from_mm(110), from_mm(220)}},
    NamedPaper{"Comm10", {297, 684}},
    NamedPaper{"Monarch", {279, 540}},
    NamedPaper{"archE", {2592, 3456}},
    NamedPaper{"archD", {1728, 2592}},
    NamedPaper{"archC", {1296, 1728}},
    NamedPaper{"archB", {864, 1296}},
    NamedPaper{"archA", {648, 864}},
    NamedPaper{"flsa", {612, 936}},
    NamedPaper{"flse", {612, 936}},
    NamedPaper{"csheet", {1224, 1584}},
    NamedPaper{"dsheet", {1584, 2448}},
    NamedPaper{"esheet", {2448, 3168}},
};

constexpr const char* kDefaultPaper = "letter";
constexpr const char* kSettingFile = "/etc/papersize";

// The first word of the setting file that is not a comment; empty when there is none, or no
// file to read.
std::string first_word_of(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string word;
    // A blank line yields no word, and testing that first keeps front() off an empty string. Only
    // a word that begins with # marks a comment: "a4 # tray" gives a4, but "a4#tray" is returned
    // whole.
    if (!(words >> word) || word.front() == '#') continue;
    return word;
  }
  // A file that cannot be opened also ends here, as its first getline fails.
  return "";
}

}  // namespace

// Aliases are separate entries of equal size, such as letter and note; a name in none of them, the
// empty one included, gives nullopt.
std::optional<Paper> paper_named(const std::string& name) {
  for (const NamedPaper& paper : kPapers) {
    if (::strcasecmp(paper.name, name.c_str()) == 0) return paper.size;
  }
  return std::nullopt;
}

std::string system_paper_name() {
  // A variable set to nothing counts as unset. Any other value is returned as it stands, even an
  // unknown name, without trying the file.
  if (const char* setting = std::getenv("PAPERSIZE"); setting != nullptr && *setting != '\0') {
    return setting;
  }
  const char* named_file = std::getenv("PAPERCONF");
  // PAPERCONF replaces the usual file rather than preceding it: if the file it names is unreadable
  // or holds no word, the answer is letter, and /etc/papersize is not tried.
  const std::string file = named_file != nullptr && *named_file != '\0' ? named_file : kSettingFile;
  std::string word = first_word_of(file);
  return word.empty() ? kDefaultPaper : word;
}

}  // namespace lpt2pdf
