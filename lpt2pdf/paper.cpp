#include "lpt2pdf/paper.h"

#include <paper.h>

#include <cstdlib>

namespace lpt2pdf {
namespace {

// The paper library wants to be set up around each use.
class PaperLibrary {
 public:
  PaperLibrary() { paperinit(); }
  ~PaperLibrary() { paperdone(); }
  PaperLibrary(const PaperLibrary&) = delete;
  PaperLibrary& operator=(const PaperLibrary&) = delete;
};

}  // namespace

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
