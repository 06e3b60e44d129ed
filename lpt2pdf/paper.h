// The paper the system prints on, by its name.
#pragma once

#include <optional>
#include <string>

namespace lpt2pdf {

struct Paper {
  double width = 0;  // in points
  double height = 0;
};

// A paper size the system knows by this name: a4, letter, legal, ...
std::optional<Paper> paper_named(const std::string& name);
// The system's paper: PAPERSIZE, else the first word of the paper size setting file (PAPERCONF,
// else /etc/papersize), else letter.
std::string system_paper_name();

}  // namespace lpt2pdf
