// The file viewer: the bytes of one file shown page by page as a decimal, hexadecimal or
// character dump, or printed as a hexadecimal listing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/files.h"

namespace viewer {

enum class ViewMode : int16_t {
  decimal_dump = 1,
  hex_dump = 2,
  character_dump = 3,
  printed_listing = 4,
};

// The state of one run.
struct Viewer {
  con::ByteFile viewed_file;
  std::string file_path;  // code page bytes, exactly as typed
  uint8_t current_byte = 0;
  uint8_t last_key = 0;
  ViewMode view_mode{};
};

constexpr int kValuesPerLine = 24;  // of both hexadecimal forms

// A byte as two capital hexadecimal digits, high four bits first, then a comma.
class HexValue {
 public:
  explicit HexValue(uint8_t byte) : text_{kDigits[byte >> 4], kDigits[byte & 0x0F], ','} {}
  std::string_view text() const { return {text_, sizeof text_}; }

 private:
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text_[3];
};

// The program: title, menus, file prompt, the chosen routine, the end.
void viewer_main();

// Each is called with the file open at its start on a cleared screen, reads the file to its end
// and returns with the screen cleared; ESC at a page pause ends the program instead.
void show_decimal_dump(Viewer& v);
void show_hex_dump(Viewer& v);
void show_character_dump(Viewer& v);
void print_hex_listing(Viewer& v);

// Waits for a key between pages, dropping keys typed ahead: ESC ends the program with the page
// on the screen, any other key clears it.
void page_pause(Viewer& v);

}  // namespace viewer
