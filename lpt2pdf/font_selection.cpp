#include "lpt2pdf/font_selection.h"

#include <algorithm>

namespace lpt2pdf {
namespace {

constexpr double kPointsPerInch = 72;
// A fixed-pitch face is as many points high as 120 divided by its pitch: 12 points at 10.
constexpr double kFixedHeightTimesPitch = 120;
// A typeface number is a vendor's number times this, plus the family's base number.
constexpr int kVendorStep = 4096;
constexpr int kItalicPostures[] = {1, 2};
// The base numbers of the sans-serif families; any other proportional family is drawn serif.
constexpr int kSansFamilies[] = {
    4,    // Helvetica
    17,   // Omega
    52,   // Univers
    72,   // Antique Olive
    218,  // Arial
};

}  // namespace

Font FontSelection::font() const {
  Font font;
  font.bold = weight > 0;
  const int posture = style & 3;
  font.italic = std::ranges::find(kItalicPostures, posture) != std::end(kItalicPostures);
  if (!proportional) {
    font.face = Typeface::kMonospace;
    font.size = kFixedHeightTimesPitch / pitch;
    font.pitch = kPointsPerInch / pitch;
    return font;
  }
  const bool sans =
      std::ranges::find(kSansFamilies, typeface % kVendorStep) != std::end(kSansFamilies);
  font.face = sans ? Typeface::kSans : Typeface::kSerif;
  font.size = height;
  font.pitch = 0;
  return font;
}

}  // namespace lpt2pdf
