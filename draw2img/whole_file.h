// Files read whole, and written whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace draw2img {

struct FileBytes {
  std::string bytes;
  std::string error;  // what kept the file from being read, "" when read
};

FileBytes read_whole(const std::string& path);

// Writes `bytes` to `path`, "-" being the standard output. A file is written beside its place
// under a temporary name and renamed over it once whole, so a failure leaves what was there; a
// path that names no plain file (a device, a pipe) is written in place. "" when written, else
// what failed.
std::string write_whole(const std::string& path, std::string_view bytes);

}  // namespace draw2img
