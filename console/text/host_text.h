// Whether bytes are the host's text or the code page's: the host's is valid UTF-8 holding at
// least one letter beyond ASCII; anything else (plain ASCII included) reads as the code page's.
#pragma once

#include <cstdint>
#include <span>

namespace con {

class HostTextCheck {
 public:
  // The next piece of the bytes; a letter may run on into the next piece.
  void add(std::span<const uint8_t> bytes);
  // True once the bytes so far show them not to be the host's text, whatever follows.
  bool done() const;
  // After the last piece.
  bool is_host_text() const;

 private:
  uint64_t state_ = 0;  // where the bytes so far leave the check (host_text.cpp)
  bool beyond_ascii_ = false;
};

}  // namespace con
