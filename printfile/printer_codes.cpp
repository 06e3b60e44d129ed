#include "printfile/printer_codes.h"

namespace printfile {
namespace {

// Bytes 128 to 255. A letter HP Roman-8 has goes to its code; the letters with double acute
// print with a circumflex. A letter it lacks prints as its plain letter, box drawing as
// + - = |, shades and blocks as #, and the remaining signs as the nearest plain sign.
constexpr std::array<uint8_t, 128> kUpperHalf = {
    180, 207, 197, 192, 204, 'u', 'c', 181,  // Ç ü é â ä ů ć ç
    'l', 205, 223, 194, 209, 'Z', 216, 'C',  // ł ë Ő ő î Ź Ä Ć
    220, 'L', 229, 194, 206, 'L', 'l', 'S',  // É Ĺ ĺ ô ö Ľ ľ Ś
    's', 218, 219, 'T', 't', 'L', 'x', 'c',  // ś Ö Ü Ť ť Ł × č
    196, 213, 198, 199, 'A', 'a', 'Z', 'z',  // á í ó ú Ą ą Ž ž
    'E', 'e', '-', 'z', 'C', 's', 251, 253,  // Ę ę ¬ ź Č ş « »
    '#', '#', '#', '|', '+', 224, 162, 'E',  // ░ ▒ ▓ │ ┤ Á Â Ě
    'S', '+', '|', '+', '+', 'Z', 'z', '+',  // Ş ╣ ║ ╗ ╝ Ż ż ┐
    '+', '+', '+', '+', '-', '+', 'A', 'a',  // └ ┴ ┬ ├ ─ ┼ Ă ă
    '+', '+', '+', '+', '+', '=', '+', 186,  // ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    'd', 227, 'D', 165, 'd', 'N', 229, 166,  // đ Đ Ď Ë ď Ň Í Î
    'e', '+', '+', '#', '#', 'T', 'U', '#',  // ě ┘ ┌ █ ▄ Ţ Ů ▀
    231, 222, 223, 'N', 'n', 'n', 235, 236,  // Ó ß Ô Ń ń ň Š š
    'R', 237, 'r', 174, 178, 177, 't', 168,  // Ŕ Ú ŕ Ű ý Ý ţ ´
    '-', '"', ',', '^', '^', 189, ':', ',',  // soft hyphen ˝ ˛ ˇ ˘ § ÷ ¸
    179, 171, '.', 195, 'R', 'r', 252, ' ',  // ° ¨ ˙ ű Ř ř ■ no-break space
};

// Bytes up to 127 pass unchanged: ASCII, and the control bytes the printer acts on itself.
constexpr std::array<uint8_t, 256> make_table() {
  std::array<uint8_t, 256> table{};
  for (int byte = 0; byte < 128; ++byte) table[byte] = static_cast<uint8_t>(byte);
  for (int byte = 128; byte < 256; ++byte) table[byte] = kUpperHalf[byte - 128];
  return table;
}

constexpr std::array<uint8_t, kPastTwoByteLetters> make_letter_table() {
  const std::array<uint8_t, 256> byte_codes = make_table();
  std::array<uint8_t, kPastTwoByteLetters> table{};
  for (char32_t letter = 0; letter < kPastTwoByteLetters; ++letter) {
    const int code = con::cp852_of(letter);
    table[letter] = code < 0 ? '?' : byte_codes[code];
  }
  return table;
}

constexpr std::array<uint8_t, kBytesBelowThreeByteLeads * kFollowerValues> make_host_letters() {
  const std::array<uint8_t, kPastTwoByteLetters> letters = make_letter_table();
  std::array<uint8_t, kBytesBelowThreeByteLeads * kFollowerValues> table{};
  for (size_t byte = 0; byte < kBytesBelowThreeByteLeads; ++byte) {
    for (size_t low_bits = 0; low_bits < kFollowerValues; ++low_bits) {
      const bool lead = byte >= 0xC0, follower = byte >= 0x80 && !lead;
      const size_t letter = lead ? (byte & 0x1F) << 6 | low_bits : byte;
      table[byte * kFollowerValues + low_bits] = follower ? 0 : letters[letter];
    }
  }
  return table;
}

}  // namespace

const std::array<uint8_t, 256> printer_code_table = make_table();
const std::array<uint8_t, kPastTwoByteLetters> two_byte_letter_codes = make_letter_table();
const std::array<uint8_t, kBytesBelowThreeByteLeads* kFollowerValues> host_letter_codes =
    make_host_letters();

}  // namespace printfile
