// What `--version` says for every program of the suite, in the form GNU programs give it: the
// name and version, the copyright and the licence. TEXTSUITE_VERSION comes from the build.
#pragma once

#include <string>
#include <string_view>

namespace con {

inline constexpr std::string_view kCopyrightAndLicence =
    "Copyright (C) 2026-2027 the textsuite developers\n"
    "License MIT (Expat) <https://spdx.org/licenses/MIT.html>.\n"
    "Ez szabad szoftver: szabadon módosítható és továbbadható.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "A törvény által megengedett mértékig SEMMILYEN GARANCIA nincs.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

inline std::string version_text(std::string_view program) {
  return std::string(program) + " (textsuite) " TEXTSUITE_VERSION "\n" +
         std::string(kCopyrightAndLicence);
}

}  // namespace con
