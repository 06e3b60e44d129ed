#include "console/text/host_text.h"

#include <cstddef>
#include <cstring>

namespace con {
namespace {

constexpr uint64_t kHighBits = 0x8080808080808080u;

// The letters of most European text: a lead byte C2 to DF and one follower, checked at once.
bool two_byte_letter_at(const uint8_t* next, const uint8_t* end) {
  return end - next >= 2 && next[0] >= 0xC2 && next[0] <= 0xDF && (next[1] & 0xC0) == 0x80;
}

}  // namespace

void HostTextCheck::add(std::span<const uint8_t> bytes) {
  auto note = [this](char32_t letter) {
    if (letter == Utf8Decoder::kInvalid) broken_ = true;
    if (letter >= 0x80) beyond_ascii_ = true;
  };
  const uint8_t* next = bytes.data();
  const uint8_t* const end = next + bytes.size();
  while (next != end && !broken_) {
    if (!decoder_.in_sequence() && two_byte_letter_at(next, end)) {
      beyond_ascii_ = true;
      next += 2;
      continue;
    }
    if (decoder_.in_sequence() || *next >= 0x80) {
      decoder_.add(*next++, note);
      continue;
    }
    // Runs of ASCII, the bulk of most text, are passed over eight bytes at a time.
    uint64_t word;
    while (end - next >= static_cast<ptrdiff_t>(sizeof word)) {
      std::memcpy(&word, next, sizeof word);
      if (word & kHighBits) break;
      next += sizeof word;
    }
    while (next != end && *next < 0x80) ++next;
  }
}

bool HostTextCheck::done() const {
  return broken_;
}

bool HostTextCheck::is_host_text() {
  decoder_.finish([this](char32_t) { broken_ = true; });
  return beyond_ascii_ && !broken_;
}

}  // namespace con
