#include "console/text/host_text.h"

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <bit>
#include <cstddef>
#include <cstring>

namespace con {
namespace {

// The check runs a state machine over the bytes, one table lookup and one shift a byte, with
// no branch that depends on the text. Each state is a bit offset, a multiple of 6, into the
// 64-bit row of the byte that comes: the 6 bits there are the offset of the next state.
enum State : uint8_t {
  kBetweenLetters,  // the end of a letter, or the start
  kBroken,          // not UTF-8, whatever follows
  kOneMore,         // one byte 80 to BF ends the letter
  kTwoMore,
  kThreeMore,
  kAfterE0,  // A0 to BF next: below, the letter would be overlong
  kAfterED,  // 80 to 9F next: above, a surrogate
  kAfterF0,  // 90 to BF next: below, overlong
  kAfterF4,  // 80 to 8F next: above, past U+10FFFF
  kStates,
};

constexpr int kBitsAState = 6;

constexpr State next_state(State state, uint8_t byte) {
  auto within = [byte](int lowest, int highest) { return byte >= lowest && byte <= highest; };
  switch (state) {
    case kBetweenLetters:
      if (byte < 0x80) return kBetweenLetters;
      if (within(0xC2, 0xDF)) return kOneMore;
      if (byte == 0xE0) return kAfterE0;
      if (byte == 0xED) return kAfterED;
      if (within(0xE1, 0xEF)) return kTwoMore;
      if (byte == 0xF0) return kAfterF0;
      if (byte == 0xF4) return kAfterF4;
      if (within(0xF1, 0xF3)) return kThreeMore;
      return kBroken;
    case kOneMore: return within(0x80, 0xBF) ? kBetweenLetters : kBroken;
    case kTwoMore: return within(0x80, 0xBF) ? kOneMore : kBroken;
    case kThreeMore: return within(0x80, 0xBF) ? kTwoMore : kBroken;
    case kAfterE0: return within(0xA0, 0xBF) ? kOneMore : kBroken;
    case kAfterED: return within(0x80, 0x9F) ? kOneMore : kBroken;
    case kAfterF0: return within(0x90, 0xBF) ? kTwoMore : kBroken;
    case kAfterF4: return within(0x80, 0x8F) ? kTwoMore : kBroken;
    default: return kBroken;
  }
}

constexpr std::array<uint64_t, 256> make_rows() {
  std::array<uint64_t, 256> rows{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int state = 0; state < kStates; ++state) {
      const uint64_t next = next_state(static_cast<State>(state), static_cast<uint8_t>(byte));
      rows[byte] |= (next * kBitsAState) << (state * kBitsAState);
    }
  }
  return rows;
}

constexpr std::array<uint64_t, 256> kRows = make_rows();
constexpr uint64_t kStateBits = (uint64_t{1} << kBitsAState) - 1;

// Eight bytes at a time, for text of ASCII and two-byte letters alone, nearly all there is: each
// byte's top bit in a word stands for the byte.
constexpr uint64_t kEach = 0x0101010101010101u;
constexpr uint64_t kHighBits = kEach * 0x80;

// The top bit of every byte that is zero.
constexpr uint64_t zero_bytes(uint64_t word) {
  return (word - kEach) & ~word & kHighBits;
}

// Where the state machine's word falls short: a byte from E0 on leads a longer letter, and C0
// and C1 lead only overlong ones.
constexpr bool only_short_letters(uint64_t word) {
  const uint64_t long_lead = word & (word << 1) & (word << 2) & kHighBits;
  const uint64_t overlong_lead = zero_bytes((word & (kEach * 0xFE)) ^ (kEach * 0xC0));
  return (long_lead | overlong_lead) == 0;
}

#if defined(__SSE2__)
// Sixteen bytes at a time where the machine has SSE2 (every x86-64): a bit for each byte, the
// first byte lowest.
constexpr ptrdiff_t kBlock = 16;
constexpr unsigned kBlockBits = 0xFFFF;

struct ShortLetters {
  bool only_short_letters;  // no byte from E0 on, none of C0 and C1
  unsigned leads;           // 11xxxxxx
  unsigned followers;       // 10xxxxxx
};

ShortLetters short_letters_in_block(const uint8_t* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  // Compared as signed bytes: 80 to FF are -128 to -1, below every ASCII byte.
  auto from = [&block](int lowest) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpgt_epi8(block, _mm_set1_epi8(static_cast<char>(lowest - 1)))));
  };
  const unsigned past_ascii = static_cast<unsigned>(_mm_movemask_epi8(block));
  const unsigned leads = from(0xC0 - 0x100) & past_ascii;
  const unsigned long_leads = from(0xE0 - 0x100) & past_ascii;
  const unsigned overlong_leads = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, _mm_set1_epi8(static_cast<char>(0xFE))),
                                       _mm_set1_epi8(static_cast<char>(0xC0)))));
  return {(long_leads | overlong_leads) == 0, leads, past_ascii & ~leads};
}
#endif

}  // namespace

void HostTextCheck::add(std::span<const uint8_t> bytes) {
  uint64_t state = state_;
  uint64_t any_byte = 0;
  unsigned past_ascii_in_blocks = 0;  // a byte past ASCII is a lead or a follower
  const uint8_t* next = bytes.data();
  const uint8_t* const end = next + bytes.size();
  while (next != end) {
#if defined(__SSE2__)
    if (end - next >= kBlock &&
        (state == kBetweenLetters * kBitsAState || state == kOneMore * kBitsAState)) {
      const ShortLetters block = short_letters_in_block(next);
      if (block.only_short_letters) {
        const unsigned carried = state == kOneMore * kBitsAState ? 1 : 0;
        if (block.followers != (((block.leads << 1) | carried) & kBlockBits)) {
          state = kBroken * kBitsAState;
          break;
        }
        state = (block.leads >> (kBlock - 1)) != 0 ? kOneMore * kBitsAState
                                                   : kBetweenLetters * kBitsAState;
        past_ascii_in_blocks |= block.followers | block.leads;
        next += kBlock;
        continue;
      }
    }
#endif
    uint64_t word = 0;
    const bool whole_word = end - next >= static_cast<ptrdiff_t>(sizeof word);
    if (whole_word) {
      std::memcpy(&word, next, sizeof word);
      // The first byte in the lowest bits, so that "the byte after" is eight bits up.
      if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    }
    const bool within_short_letters =
        state == kBetweenLetters * kBitsAState || state == kOneMore * kBitsAState;
    if (!whole_word || !within_short_letters || !only_short_letters(word)) {
      state = (kRows[*next] >> state) & kStateBits;
      any_byte |= *next++;
      continue;
    }
    // Every follower (10xxxxxx) right after a lead (11xxxxxx), the first one after the last
    // word's lead, and no follower elsewhere.
    const uint64_t leads = word & (word << 1) & kHighBits;
    const uint64_t followers = word & ~(word << 1) & kHighBits;
    const uint64_t carried = state == kOneMore * kBitsAState ? 0x80 : 0;
    if (followers != ((leads << 8) | carried)) {
      state = kBroken * kBitsAState;
      break;
    }
    state = (leads >> 63) != 0 ? kOneMore * kBitsAState : kBetweenLetters * kBitsAState;
    any_byte |= word;
    next += sizeof word;
  }
  state_ = state;
  beyond_ascii_ |= (any_byte & kHighBits) != 0 || past_ascii_in_blocks != 0;
}

bool HostTextCheck::done() const {
  return state_ == kBroken * kBitsAState;
}

bool HostTextCheck::is_host_text() const {
  return beyond_ascii_ && state_ == kBetweenLetters * kBitsAState;
}

}  // namespace con
