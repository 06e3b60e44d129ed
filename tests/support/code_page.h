// A code page as the C library's converter reads it, the measure the program's own tables are
// checked against.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>

namespace con::testing {

class CodePage {
 public:
  explicit CodePage(const std::string& name) : converter_(iconv_open("UTF-32LE", name.c_str())) {}
  ~CodePage() {
    if (known()) iconv_close(converter_);
  }
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  // Whether the C library has a converter for the code page.
  bool known() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

  // The character of one byte; 0 where the code page has none.
  char32_t character(uint8_t code) const {
    char in = static_cast<char>(code);
    char32_t out = 0;
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(&out);
    size_t in_left = 1, out_left = sizeof out;
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter_, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1)) {
      return 0;
    }
    return out;
  }

 private:
  iconv_t converter_;
};

}  // namespace con::testing
