/*
 * Turns one printer code into a Unicode character: a code below kFirstUpperCode comes back as its
 * own value, and the rest index a table of 96 entries.
 */
#include "lpt2pdf/roman8.h"

#include <array>

namespace lpt2pdf {
namespace {

// Codes 160 to 255, eight a row; 160 is a no-break space.
constexpr std::array<char32_t, 96> kUpperHalf = {
    U'\u00A0', U'À', U'Â', U'È', U'Ê', U'Ë', U'Î', U'Ï', U'´', U'ˋ', U'ˆ', U'¨', U'˜', U'Ù',
    U'Û',      U'₤', U'¯', U'Ý', U'ý', U'°', U'Ç', U'ç', U'Ñ', U'ñ', U'¡', U'¿', U'¤', U'£',
    U'¥',      U'§', U'ƒ', U'¢', U'â', U'ê', U'ô', U'û', U'á', U'é', U'ó', U'ú', U'à', U'è',
    U'ò',      U'ù', U'ä', U'ë', U'ö', U'ü', U'Å', U'î', U'Ø', U'Æ', U'å', U'í', U'ø', U'æ',
    U'Ä',      U'ì', U'Ö', U'Ü', U'É', U'ï', U'ß', U'Ô', U'Á', U'Ã', U'ã', U'Ð', U'ð', U'Í',
    U'Ì',      U'Ó', U'Ò', U'Õ', U'õ', U'Š', U'š', U'Ú', U'Ÿ', U'ÿ', U'Þ', U'þ', U'·', U'µ',
    U'¶',      U'¾', U'—', U'¼', U'½', U'ª', U'º', U'«', U'■', U'»', U'±', 0,
};

}  // namespace

char32_t roman8_to_unicode(uint8_t code) {
  // This also takes 128 to 159, which keeps the subtraction below from going negative. Code 161
  // reads entry 1, À.
  if (code < kFirstUpperCode) return code;
  return kUpperHalf[code - kFirstUpperCode];
}

}  // namespace lpt2pdf
