// Byte files on the host: a file of one-byte records with its buffer, the host calls that open
// it, and the table of the files a run has open.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "console/files/file_buffer.h"

namespace con {

class FileTable;

// A file of one-byte records; an empty name is the standard input (reset) or output (rewrite).
struct ByteFile {
  ByteFile() = default;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;
  ~ByteFile();

  std::string name;       // code page bytes, used whole
  std::string host_name;  // the name as the host spells it
  bool assigned = false;
  bool open = false;
  bool standard = false;   // bound to a standard stream, which stays open
  bool console = false;    // the standard stream of a screen program: keyboard and screen
  bool read_only = false;  // opened by reset_file on a file that cannot be written
  uint8_t byte_read = 0;   // read_bytes's one byte when none waits in the buffer
  FileBuffer own;
  FileBuffer* io = nullptr;    // while open and not the console
  FileTable* table = nullptr;  // the run's, while open in one
};

// Opens `f.host_name` on the host into `f.own`: an existing file for reading and writing (or
// reading alone), or a new empty one for writing when `creating`. 0, or the run-time error
// number of the failure.
int open_host_file(ByteFile& f, bool creating);

// Hands the bytes of the open disk file `f`, from its start, to `take` a piece at a time until
// the end or until `take` returns false, and leaves what is read next as it was. False when `f`
// is no disk file (the console, a standard stream, a pipe, a device) or the host cannot read it
// so; the reads that follow meet a fault of the host themselves.
bool scan_file(const ByteFile& f, const std::function<bool(std::span<const uint8_t>)>& take);

// The byte files open in a run, which its end flushes.
class FileTable {
 public:
  void add_open_file(ByteFile& f);
  void remove_open_file(ByteFile& f);
  const std::vector<ByteFile*>& open_files() const { return files_; }
  // A file destroyed while open, as a stop unwinds its owner, hands its last bytes over here.
  virtual void left_open(ByteFile& f) = 0;

 protected:
  FileTable() = default;
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  ~FileTable();  // files that outlive the run are let go

 private:
  std::vector<ByteFile*> files_;
};

}  // namespace con
