// A recording of the screen: what the terminal is sent, as an asciicast version 2 file (a JSON
// header, then one event line a write), so that any asciicast player shows the run again. Each
// event goes to the file in one write as it happens, so whatever ends the run, the file holds
// whole lines up to its last write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace con {

class ScreenCast {
 public:
  // Starts the file at `path` for a terminal of type `term`, the time of day in its header and
  // the events timed from `start_us` (on the run's clock). One that cannot be made records
  // nothing and says so in problem().
  ScreenCast(const std::string& path, const std::string& term, int64_t start_us);
  ~ScreenCast();
  ScreenCast(const ScreenCast&) = delete;
  ScreenCast& operator=(const ScreenCast&) = delete;

  // The bytes the terminal is sent at `at_us`. After a failed write nothing more is recorded,
  // and the file is cut back to its last whole line.
  void record(std::string_view bytes, int64_t at_us);
  // Why the recording is not whole, "" when it is.
  std::string problem() const;

 private:
  bool append(const std::string& line);

  int fd_ = -1;
  const std::string path_;
  const int64_t start_us_;
  int64_t last_us_;
  int64_t file_bytes_ = 0;
  int error_ = 0;
  bool made_ = false;
  std::string line_;
};

}  // namespace con
