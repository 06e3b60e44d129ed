// Numbers as typed: a word of an optional sign, then decimal digits or "$" and hex digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace con {

// The word's value as a signed 32-bit number; none for any other word or one of more than 32
// characters.
std::optional<int32_t> parse_integer(std::string_view word);

}  // namespace con
