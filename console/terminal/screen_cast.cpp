/*
 * Builds the header and each event as one line in line_ and hands it to append, which writes it
 * whole or ends the recording. A failure leaves fd_ at -1, which turns later record calls into
 * no-ops, while error_ and made_ remain for problem() to word the report.
 */
#include "console/terminal/screen_cast.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "console/base/clock.h"
#include "console/screen/screen.h"

namespace con {
namespace {

// JSON's string escapes: the quote, the backslash and the control characters. The terminal is
// sent UTF-8, which a JSON string holds as it is.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

ScreenCast::ScreenCast(const std::string& path, const std::string& term, int64_t start_us)
    : path_(path), start_us_(start_us), last_us_(start_us) {
  // Not inherited by a printer command.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  // Set before the header is written, so a failure there is reported as stopping at 0.0 s, not as
  // a file that cannot be made.
  made_ = true;
  line_ = "{\"version\": 2, \"width\": " + std::to_string(kWideColumns) +
          ", \"height\": " + std::to_string(kRows) +
          ", \"timestamp\": " + std::to_string(std::time(nullptr)) + ", \"env\": {\"TERM\": ";
  append_json_string(line_, term);
  line_ += "}}\n";
  append(line_);
}

ScreenCast::~ScreenCast() {
  if (fd_ >= 0) ::close(fd_);
}

void ScreenCast::record(std::string_view bytes, int64_t at_us) {
  if (fd_ < 0 || bytes.empty()) return;
  // Moved on before the write, so problem() gives the time of the event that failed.
  last_us_ = at_us;
  char time[32];
  std::snprintf(time, sizeof time, "[%.6f, \"o\", ",
                static_cast<double>(at_us - start_us_) / kMicrosecondsPerSecond);
  line_ = time;
  append_json_string(line_, bytes);
  line_ += "]\n";
  append(line_);
}

bool ScreenCast::append(const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Kept before ftruncate and close can change errno; a write that returns 0 sets none, so
      // ENOSPC stands for it.
      error_ = n < 0 ? errno : ENOSPC;
      [[maybe_unused]] int cut = ::ftruncate(fd_, file_bytes_);  // no half line is left
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Grows by whole lines only, which makes it the length to cut back to.
  file_bytes_ += static_cast<int64_t>(line.size());
  return true;
}

std::string ScreenCast::problem() const {
  if (error_ == 0) return {};
  if (!made_) return "the screen recording " + path_ + " cannot be made: " + std::strerror(error_);
  char at[32];
  std::snprintf(at, sizeof at, "%.1f s",
                static_cast<double>(last_us_ - start_us_) / kMicrosecondsPerSecond);
  return "the screen recording " + path_ + " stops at " + at + ": " + std::strerror(error_);
}

}  // namespace con
