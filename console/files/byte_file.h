// Byte files on the host: a file of one-byte records with its buffer, the host calls that open
// it, and the table of the files a run has open.
#pragma once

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
  FileBuffer own;
  FileBuffer* io = nullptr;    // while open and not the console
  FileTable* table = nullptr;  // the run's, while open in one
};

// Opens `f.host_name` on the host into `f.own`: an existing file for reading and writing (or
// reading alone), or a new empty one for writing when `creating`. 0, or the run-time error
// number of the failure.
int open_host_file(ByteFile& f, bool creating);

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
