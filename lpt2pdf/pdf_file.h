// A PDF file written object by object as the document is made: each object goes out when it is
// complete, its place noted for the cross-reference table at the end, so that only the table
// grows with the document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lpt2pdf/output.h"

struct libdeflate_compressor;

namespace lpt2pdf {

class PdfFile {
 public:
  explicit PdfFile(Output& output);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  // A number for an object to be written now or later; every one must be written before
  // finish().
  int reserve();
  void object(int number, std::string_view body);
  // A stream, deflated; `dictionary` holds its entries other than the filter and the length.
  void stream(int number, std::string_view dictionary, std::string_view data);
  // The cross-reference table and the trailer that points at the catalog.
  void finish(int catalog);
  // False once anything failed to reach the output.
  bool ok() const { return ok_; }

 private:
  void start(int number);
  void write(std::string_view text);

  Output& output_;
  uint64_t written_ = 0;
  std::vector<uint64_t> offsets_{0};  // by object number; object 0 is the free list's head
  libdeflate_compressor* compressor_;
  std::string compressed_;
  bool ok_ = true;
};

}  // namespace lpt2pdf
