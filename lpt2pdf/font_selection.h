// A printer font as a job selects it, by its characteristics, and the face it is drawn with.
#pragma once

#include "lpt2pdf/page.h"
#include "lpt2pdf/symbol_sets.h"

namespace lpt2pdf {

constexpr int kCourier = 4099;

struct FontSelection {
  SymbolSet symbol_set = SymbolSet::kRoman8;
  bool proportional = false;
  double pitch = 10;   // characters an inch, for a fixed-pitch font
  double height = 12;  // in points, for a proportional font
  int style = 0;       // posture in the lowest two bits: 1 and 2 are italic
  int weight = 0;      // stroke weight: 0 medium, above it bold
  int typeface = kCourier;

  // The face that draws it: a fixed-pitch font at its pitch, its size following from it as
  // the printer scales its fixed faces; a proportional one at its height.
  Font font() const;
};

}  // namespace lpt2pdf
