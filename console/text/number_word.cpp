/*
 * Reads a typed word in one pass, a sign, then "$", then digits, gathering the value in 64 bits
 * and fitting it to 32 only at the end.
 */
#include "console/text/number_word.h"

#include <cstddef>

namespace con {
namespace {

constexpr size_t kMaxNumberWord = 32;

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> parse_integer(std::string_view word) {
  if (word.size() > kMaxNumberWord) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  bool hex = i < word.size() && word[i] == '$';
  if (hex) ++i;
  // An empty word, or a sign or "$" with no digit after it.
  if (i == word.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < word.size(); ++i) {
    int digit = hex ? hex_digit(word[i]) : (word[i] >= '0' && word[i] <= '9' ? word[i] - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + digit;
    // Tested at every digit, so the next multiplication cannot overflow 64 bits.
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  // $FFFFFFFF is -1, and so -$FFFFFFFF is 1.
  if (hex) value = static_cast<int32_t>(static_cast<uint32_t>(value));  // a 32-bit pattern
  if (negative) value = -value;
  // Checked after the sign is applied: -2147483648 fits, but -$80000000 comes to 2147483648 and
  // gives none.
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace con
