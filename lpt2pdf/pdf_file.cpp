/*
 * Appends numbered PDF objects to the output and counts the bytes, so that the closing table can
 * say where each object begins. A number is reserved first and may be written much later, which
 * lets objects refer to each other in any order. The first failure, of output or of compression,
 * stops all later writing and shows in ok().
 */
#include "lpt2pdf/pdf_file.h"

#include <libdeflate.h>

#include <cstdio>

namespace lpt2pdf {
namespace {

// Binary bytes in the comment tell transfer programs that the file is not text.
constexpr std::string_view kHeader = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
// The fastest level: on page text the harder ones save a few percent at half the speed.
constexpr int kDeflateLevel = 1;

}  // namespace

PdfFile::PdfFile(Output& output)
    : output_(output), compressor_(libdeflate_alloc_compressor(kDeflateLevel)) {}

PdfFile::~PdfFile() {
  if (compressor_ != nullptr) libdeflate_free_compressor(compressor_);
}

int PdfFile::reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

void PdfFile::start(int number) {
  // The header goes out with the first object written, which therefore starts at byte 15.
  if (written_ == 0) write(kHeader);
  offsets_[static_cast<size_t>(number)] = written_;
  write(std::to_string(number) + " 0 obj\n");
}

void PdfFile::object(int number, std::string_view body) {
  start(number);
  write(body);
  write("\nendobj\n");
}

void PdfFile::stream(int number, std::string_view dictionary, std::string_view data) {
  if (compressor_ == nullptr) {
    ok_ = false;
    return;
  }
  // Compressed before start(), so that a failure leaves no half-written object and the length is
  // known for the dictionary.
  compressed_.resize(libdeflate_zlib_compress_bound(compressor_, data.size()));
  const size_t size = libdeflate_zlib_compress(compressor_, data.data(), data.size(),
                                               compressed_.data(), compressed_.size());
  if (size == 0) {
    ok_ = false;
    return;
  }
  start(number);
  write("<<");
  write(dictionary);
  write("/Filter/FlateDecode/Length " + std::to_string(size) + ">>\nstream\n");
  write(std::string_view(compressed_.data(), size));
  write("\nendstream\nendobj\n");
}

void PdfFile::finish(int catalog) {
  const uint64_t table = written_;
  write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
  std::string entries;
  // An entry takes exactly 20 bytes, since readers seek in the table by object number; the 21st
  // holds the terminator. Byte 15 is written as 0000000015.
  char entry[21];
  for (size_t number = 1; number < offsets_.size(); ++number) {
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offsets_[number]));
    entries += entry;
  }
  write(entries);
  write("trailer\n<</Size " + std::to_string(offsets_.size()) + "/Root " + std::to_string(catalog) +
        " 0 R>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
}

void PdfFile::write(std::string_view text) {
  if (!ok_) return;
  ok_ = output_.write(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  written_ += text.size();
}

}  // namespace lpt2pdf
