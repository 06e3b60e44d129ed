#include "console/files/host_names.h"

#include "console/text/cp852.h"

namespace con {

std::string host_spelling(std::string_view name, const RecentLines& recent) {
  for (auto line = recent.rbegin(); line != recent.rend(); ++line) {
    if (line->text == name) return line->bytes;
  }
  return to_utf8(name);
}

}  // namespace con
