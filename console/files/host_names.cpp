/*
 * Pairs a name's code page bytes with their UTF-8 spelling.
 */
#include "console/files/host_names.h"

#include "console/text/cp852.h"

namespace con {

FileName file_name(std::string_view text) {
  return {std::string(text), to_utf8(text)};
}

}  // namespace con
