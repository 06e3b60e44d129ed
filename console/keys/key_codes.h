// The PC's key codes, as a key read gives them: a character key as its code page byte, an
// extended key as 0 and then its scan code.
#pragma once

#include <cstdint>

namespace con {

constexpr uint8_t kKeyExtended = 0;  // an extended key: 0, then its scan code
constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyTab = 9;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEscape = 27;
constexpr uint8_t kKeySpace = 32;

// Scan codes of the extended keys; with Ctrl or Alt held some keys have codes of their own.
enum Scan : uint8_t {
  kScanCtrlAt = 3,  // Ctrl-@, or Ctrl-Space
  kScanF1 = 59,     // F1 to F10 follow one another
  kScanF6 = 64,
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPageUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPageDown = 81,
  kScanInsert = 82,
  kScanDelete = 83,
};

}  // namespace con
