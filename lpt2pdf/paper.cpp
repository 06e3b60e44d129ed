#include "lpt2pdf/paper.h"

#include <paper.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lpt2pdf {
namespace {

// The first line's baseline stands three quarters of a line below the top margin.
constexpr double kFirstBaseline = kTopMargin + 0.75 * kLineSpacing;

// The paper library wants to be set up around each use.
class PaperLibrary {
 public:
  PaperLibrary() { paperinit(); }
  ~PaperLibrary() { paperdone(); }
  PaperLibrary(const PaperLibrary&) = delete;
  PaperLibrary& operator=(const PaperLibrary&) = delete;
};

}  // namespace

// A paper too small for the margins still takes one line a page.
int Paper::text_lines() const {
  return std::max(1, static_cast<int>(std::floor((height - 2 * kTopMargin) / kLineSpacing)));
}

double Paper::baseline(int line) {
  return kFirstBaseline + line * kLineSpacing;
}

double Paper::left(int column) {
  return kLeftEdge + column * kPitch;
}

std::optional<Paper> paper_named(const std::string& name) {
  PaperLibrary library;
  const paper* found = paperinfo(name.c_str());
  if (found == nullptr) return std::nullopt;
  return Paper{paperpswidth(found), paperpsheight(found)};
}

std::string system_paper_name() {
  PaperLibrary library;
  char* setting = systempapername();
  if (setting == nullptr) return "";
  std::string name = setting;
  std::free(setting);
  return name;
}

}  // namespace lpt2pdf
