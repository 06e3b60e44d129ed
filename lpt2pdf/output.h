// Where the PDF goes: standard output, or a file created when its first byte is written, so that
// a job with no pages leaves no file behind.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lpt2pdf {

class Output {
 public:
  explicit Output(std::string path);  // empty: standard output
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Collects the bytes and writes them in large pieces; false once anything failed, and what
  // failed is in error().
  bool write(const unsigned char* data, size_t size);
  // Writes what is collected and closes what was written to, and so learns of a late write
  // failure too.
  bool close();
  const std::string& error() const { return error_; }

 private:
  bool open();
  bool flush();
  bool fail(const std::string& what);
  std::string described() const;

  std::string path_;
  int fd_ = -1;
  std::vector<unsigned char> pending_;
  std::string error_;
};

}  // namespace lpt2pdf
