// Fixed texts the code page cannot hold: each choice must stop the build with its own reason.
#include "console/text/cp852.h"

using namespace con::literals;

#if defined(MISSING_LETTER)
constexpr std::string_view kText = "árvíz õ"_cp852;  // õ is not in the code page
#elif defined(BROKEN_UTF8)
constexpr std::string_view kText = "\xC3"_cp852;  // a sequence cut short
#endif
