// Where the PDF goes. The bytes collect in a file of their own, made when the first byte comes,
// and reach their place only when the document is complete: a file is renamed over the target
// (which until then keeps what it held), standard output gets the file's copy. A job cut short
// or failed leaves nothing behind. A target that is no regular file (a device, a pipe) is
// written straight, since nothing can be renamed over it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace lpt2pdf {

class Output {
 public:
  explicit Output(std::string path);  // empty or "-": standard output
  ~Output();                          // removes what was not committed
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Collects the bytes and writes them in large pieces; false once anything failed, and what
  // failed is in error().
  bool write(const unsigned char* data, size_t size);
  // Puts the complete document in its place.
  bool commit();
  const std::string& error() const { return error_; }

 private:
  bool open();
  bool open_beside_target(mode_t mode);
  bool open_anonymous();
  bool flush();
  bool copy_to_standard_output();
  bool fail(const std::string& what);
  void discard();
  std::string described() const;

  std::string path_;
  std::string target_;     // the file the path names, through symbolic links
  std::string temporary_;  // the file beside the target while it is written
  bool to_standard_output_ = false;
  int fd_ = -1;
  std::vector<unsigned char> pending_;
  std::string error_;
};

}  // namespace lpt2pdf
