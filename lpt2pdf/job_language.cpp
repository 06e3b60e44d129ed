/*
 * Finds out, byte by byte, which language a job is in, and obeys the job language lines that come
 * before it. JobStart::take() gathers bytes in pending_ while they may still become one of the
 * known openings. A job language line is collected in line_ up to its newline and goes to
 * obey_job_line(), which splits it into words and stores the values it accepts in the caller's
 * JobSettings. Anything that matches no opening is PCL, and its bytes stay in pending_ for
 * pcl_bytes(). After a language is returned, restart() must come before the next job's first byte.
 */
#include "lpt2pdf/job_language.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace lpt2pdf {
namespace {

constexpr std::string_view kJobLine = "@PJL";
constexpr std::string_view kUniversalExit = "\x1b%-12345X";
// How a job in another language opens: PCL XL's stream header, PostScript's comment (after
// the end-of-job byte some drivers send first).
constexpr std::string_view kPclXlOpening = ") HP-PCL XL";
constexpr std::string_view kPostScriptOpening = "%!";
constexpr std::string_view kPostScriptAfterEndOfJob = "\x04%!";
// Only this much of a job language line is kept: every command obeyed is shorter.
constexpr size_t kLongestLine = 256;
constexpr int kMostCopies = 999;
// The settings of the PCL language's own defaults follow this word.
constexpr std::string_view kPclSettings = "LPARM:PCL";
constexpr int kLeastFormLines = 5;
constexpr int kMostFormLines = 128;
constexpr double kLeastPitch = 0.44;
constexpr double kMostPitch = 99.99;

struct NamedSymbolSet {
  std::string_view name;
  SymbolSet set;
};
constexpr NamedSymbolSet kSymbolSets[] = {
    {"ROMAN8", SymbolSet::kRoman8},
    {"PC8", SymbolSet::kPc8},
    {"PC8DN", SymbolSet::kPc8DanishNorwegian},
    {"PC850", SymbolSet::kPc850},
    {"PC852", SymbolSet::kPc852},
    {"ISOL1", SymbolSet::kIsoLatin1},
    {"ISOL2", SymbolSet::kIsoLatin2},
    {"WINL1", SymbolSet::kWindowsLatin1},
    {"WINL2", SymbolSet::kWindowsLatin2},
    {"ASCII", SymbolSet::kAscii},
};

struct Opening {
  std::string_view bytes;
  std::optional<Language> language;  // none: the opening of a job or a job language line
};
constexpr Opening kOpenings[] = {
    {kJobLine, std::nullopt},
    {kUniversalExit, std::nullopt},
    {kPclXlOpening, Language::kPclXl},
    {kPostScriptOpening, Language::kPostScript},
    {kPostScriptAfterEndOfJob, Language::kPostScript},
};

std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // One pair of quotes is taken off after the blanks outside it; blanks inside the quotes stay
  // part of the value.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

// "NAME = VALUE" as its two sides; none without an '='.
std::optional<std::pair<std::string_view, std::string_view>> setting(std::string_view text) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return std::pair{trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1))};
}

// The rest of `text` after `word` and blanks, when it starts with them.
std::optional<std::string_view> after_word(std::string_view text, std::string_view word) {
  text = trimmed(text);
  if (!text.starts_with(word)) return std::nullopt;
  std::string_view rest = text.substr(word.size());
  // The word must end here, so that "SETUP" is not taken for "SET" with "UP" after it.
  if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return std::nullopt;
  return trimmed(rest);
}

// A whole number or one with a fraction, and nothing after it.
template <typename Number>
std::optional<Number> number_in(std::string_view value) {
  Number number{};
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // A number too large for its type is an error too and gives none, as do an empty value and one
  // like "12X".
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return number;
}

// An unknown name, or a value that is malformed or out of range, leaves the setting as an earlier
// line left it.
void obey_pcl_setting(std::string_view name, std::string_view value, JobSettings& settings) {
  if (name == "SYMSET") {
    auto named = std::ranges::find(kSymbolSets, value, &NamedSymbolSet::name);
    if (named != std::end(kSymbolSets)) settings.symbol_set = named->set;
  } else if (name == "PITCH") {
    std::optional<double> pitch = number_in<double>(value);
    if (pitch && *pitch >= kLeastPitch && *pitch <= kMostPitch) settings.pitch = pitch;
  } else if (name == "FORMLINES") {
    std::optional<int> lines = number_in<int>(value);
    if (lines && *lines >= kLeastFormLines && *lines <= kMostFormLines) settings.form_lines = lines;
  }
}

void obey_setting(std::string_view name, std::string_view value, JobSettings& settings) {
  if (name == "PAPER") {
    if (std::optional<PaperSize> paper = printer_paper_named(value)) settings.paper = paper;
  } else if (name == "ORIENTATION") {
    if (value == "PORTRAIT") settings.orientation = Orientation::kPortrait;
    if (value == "LANDSCAPE") settings.orientation = Orientation::kLandscape;
  } else if (name == "COPIES" || name == "QTY") {
    std::optional<int> copies = number_in<int>(value);
    // Too many copies are cut down to the limit, while fewer than one are ignored: 1500 becomes
    // 999, and 0 changes nothing.
    if (copies && *copies >= 1) settings.copies = std::min(*copies, kMostCopies);
  }
}

std::optional<Language> language_named(std::string_view name) {
  if (name == "PCL") return Language::kPcl;
  if (name == "PCLXL") return Language::kPclXl;
  if (name == "POSTSCRIPT") return Language::kPostScript;
  return std::nullopt;
}

}  // namespace

std::optional<Language> obey_job_line(std::string_view line, JobSettings& settings) {
  // The views below all point into this copy, so it has to live until the function returns.
  const std::string upper = upper_case(line);
  std::optional<std::string_view> command = after_word(upper, kJobLine);
  if (!command) return std::nullopt;
  for (std::string_view verb : {"SET", "DEFAULT"}) {
    if (std::optional<std::string_view> rest = after_word(*command, verb)) {
      // This is tried before a plain setting because such a line has an '=' as well: "LPARM:PCL
      // PITCH = 12" would otherwise be read as a setting named "LPARM:PCL PITCH".
      if (std::optional<std::string_view> pcl = after_word(*rest, kPclSettings)) {
        if (auto named = setting(*pcl)) obey_pcl_setting(named->first, named->second, settings);
      } else if (auto named = setting(*rest)) {
        obey_setting(named->first, named->second, settings);
      }
      return std::nullopt;
    }
  }
  if (std::optional<std::string_view> rest = after_word(*command, "ENTER")) {
    if (auto named = setting(*rest); named && named->first == "LANGUAGE") {
      return language_named(named->second);
    }
  }
  return std::nullopt;
}

void JobStart::restart() {
  pending_.clear();
  in_line_ = false;
  line_.clear();
}

std::optional<Language> JobStart::take(uint8_t byte, JobSettings& settings) {
  if (in_line_) {
    if (byte == '\n') {
      in_line_ = false;
      return obey_job_line(line_, settings);
    }
    // Bytes over the limit are dropped but still consumed, so the line ends at its own newline and
    // its tail is not mistaken for PCL.
    if (line_.size() < kLongestLine) line_ += static_cast<char>(byte);
    return std::nullopt;
  }
  pending_.push_back(byte);
  const std::string_view taken(reinterpret_cast<const char*>(pending_.data()), pending_.size());
  bool may_open = false;
  for (const Opening& opening : kOpenings) {
    if (taken == opening.bytes) {
      // pending_ is left as it is here.
      if (opening.language) return opening.language;
      // After "@PJL" the rest of the line is awaited; after the universal exit the next byte is
      // compared with the openings afresh.
      in_line_ = opening.bytes == kJobLine;
      // The copy must be made before pending_ is cleared, since `taken` is a view of it. The line
      // keeps its "@PJL", which obey_job_line() looks for.
      line_ = taken;
      pending_.clear();
      return std::nullopt;
    }
    may_open = may_open || opening.bytes.starts_with(taken);
  }
  if (may_open) return std::nullopt;
  // No opening begins this way. With ESC then 'E', the ESC alone could still start the universal
  // exit, but the two together cannot, so the job is PCL and both bytes remain in pending_.
  return Language::kPcl;
}

}  // namespace lpt2pdf
