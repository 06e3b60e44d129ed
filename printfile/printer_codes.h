// Code page 852 bytes to the codes of a printer set to HP Roman-8.
#pragma once

#include <array>
#include <cstdint>

namespace printfile {

extern const std::array<uint8_t, 256> printer_code_table;

inline uint8_t to_printer_code(uint8_t byte) {
  return printer_code_table[byte];
}

}  // namespace printfile
