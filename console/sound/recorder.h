// A mono 16-bit PCM WAV file of everything the speaker gave, silences included, written as
// the run goes. Its header always matches what the file holds: it is completed when the file
// is closed, from a crash handler, and when the disk fills up. A pipe or a device is written
// without blocking: what its reader has not taken yet waits in memory, so a reader that stops
// never holds the program.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "console/sound/speaker.h"
#include "console/sound/tone.h"

namespace con {

class WavRecorder : public Speaker {
 public:
  // Records from `start_us` on; null when the file cannot be made, errno saying why.
  static std::unique_ptr<WavRecorder> create(const std::string& path, int64_t start_us);
  ~WavRecorder() override;  // completes the file with what it holds, when not closed

  void set_tone(int hz, int64_t at_us) override;
  void close(int64_t end_us) override;
  void close_from_handler(int64_t end_us) override;
  std::string problem() const override;

 private:
  WavRecorder(int fd, std::string path, int64_t start_us);
  void render_until(int64_t at_us);
  // Writes as much as the file takes now; how much that was. A failure is kept in error_.
  size_t write_some(const char* bytes, size_t count);
  bool append(const unsigned char* bytes, size_t count);
  // Writes what waits for a pipe's reader, as far as it takes it now.
  bool send_waiting();
  // At the end: gives the reader the rest while it takes it, never waiting on one that stopped.
  void drain_waiting();
  uint32_t data_bytes() const;
  void write_header();
  void finish_file();

  int fd_;
  const std::string path_;
  ToneRenderer renderer_;
  std::atomic<uint32_t> file_bytes_{0};  // on disk, the header's first version included
  // The run is inside the recorder: a signal handler then only completes the header.
  std::atomic<bool> busy_{false};
  int error_ = 0;                // of the write that failed; nothing is written after it
  std::string waiting_;          // taken by no reader yet
  bool reader_stopped_ = false;  // the reader left bytes untaken: the recording stops there
  bool in_handler_ = false;
};

}  // namespace con
