/*
 * Runs a program against a clock that moves only inside wait(), which jumps to the next scripted
 * key or to the deadline, so long delays take no real time. The chained calls of VirtualRun fill
 * the script, the settings and the input file, and run() then builds a Runtime on them. Input,
 * output and, unless redirected, the printer are memory files read back afterwards. ScriptEnd and
 * Runaway unwind the program back to run(), which turns them into a stalled result or a failed
 * test.
 */
#include "virtual_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/run/run_common.h"
#include "console/run/runtime.h"
#include "console/run/stop.h"
#include "console/screen/render.h"
#include "console/text/cp852.h"

namespace con::testing {
namespace {

int memory_file(const char* name) {
  int fd = ::memfd_create(name, 0);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  return fd;
}

// pread takes its own offset, so reading leaves the descriptor's position, where the next write
// goes, as it was.
std::string contents(int fd) {
  std::string bytes;
  char buffer[65536];
  ssize_t n;
  off_t offset = 0;
  while ((n = ::pread(fd, buffer, sizeof buffer, offset)) > 0) {
    bytes.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
  return bytes;
}

}  // namespace

void VirtualPlatform::present(const Screen& screen) {
  if (record_frames) frames.push_back({now_ms(), screen});
}

// A script is handed over as a paste is: its keys wait through any busy stretch, however many,
// so a script can lay out a whole game at time 0 without the keyboard buffer's bound.
void VirtualPlatform::deliver(KeySink& sink) {
  // Keys go in script order and the first one not yet due holds back the rest: after at(500), a
  // key scripted at(100) arrives at 500 too.
  for (; next_ < script.size() && script[next_].at_ms * kMicrosecondsPerMs <= now_us_; ++next_) {
    int code = script[next_].code;
    if (code == kBreak) {
      sink.push_break();
    } else {
      sink.push_pasted_key(static_cast<uint8_t>(code));
    }
  }
}

void VirtualPlatform::wait(RunSink& sink, int64_t deadline_us) {
  size_t before = next_;
  deliver(sink);
  if (next_ != before) {
    idle_polls_ = 0;
    return;
  }
  auto next_key_us = [this] { return script[next_].at_ms * kMicrosecondsPerMs; };
  const bool poll = deadline_us != kForever && deadline_us <= now_us_;
  if (poll) {
    // A loop that only polls would never let virtual time pass: after enough empty polls
    // it rests until the next key.
    if (++idle_polls_ < kIdlePollLimit) return;
    // The first 99,999 empty polls in a row return above with the clock still; the 100,000th gets
    // here and jumps to the next key.
    idle_polls_ = 0;
    if (next_ == script.size()) throw ScriptEnd{};
    now_us_ = next_key_us();
    return deliver(sink);
  }
  idle_polls_ = 0;
  if (deadline_us == kForever) {
    if (next_ == script.size()) throw ScriptEnd{};
    now_us_ = std::max(now_us_, next_key_us());
    return deliver(sink);
  }
  // A key due exactly at the deadline is delivered too, and the program wakes at the key's time,
  // not the deadline's.
  if (next_ < script.size() && next_key_us() <= deadline_us) {
    now_us_ = std::max(now_us_, next_key_us());
    return deliver(sink);
  }
  if (deadline_us > kLongestRunUs) throw Runaway{"the program ran past an hour of virtual time"};
  now_us_ = deadline_us;
}

void ToneLog::set_tone(int hz, int64_t at_us) {
  if (tones.size() == kMostTones) throw Runaway{"the program changed its tone a million times"};
  // The log keeps whole milliseconds, rounded down (1,999 us becomes 1), while the recording gets
  // the exact time.
  tones.push_back({at_us / kMicrosecondsPerMs, hz});
  if (recording) recording->set_tone(hz, at_us);
}

void ToneLog::close(int64_t end_us) {
  if (recording) recording->close(end_us);
}

VirtualRun::VirtualRun()
    : input_fd_(memory_file("stdin")),
      output_fd_(memory_file("stdout")),
      printer_fd_(memory_file("printer")) {
  settings_.printer = "/proc/self/fd/" + std::to_string(printer_fd_);
}

VirtualRun::~VirtualRun() {
  // The runtime was given these descriptors, so it goes first: left to the members' own
  // destruction it would outlive them.
  runtime_.reset();
  for (int fd : {input_fd_, output_fd_, printer_fd_}) ::close(fd);
}

VirtualRun& VirtualRun::at(int64_t ms) {
  script_time_ = ms;
  return *this;
}

VirtualRun& VirtualRun::key(uint8_t code) {
  platform_.script.push_back({script_time_, code});
  return *this;
}

VirtualRun& VirtualRun::extended(uint8_t scan) {
  return key(0).key(scan);
}

VirtualRun& VirtualRun::ctrl_break() {
  platform_.script.push_back({script_time_, VirtualPlatform::kBreak});
  return *this;
}

VirtualRun& VirtualRun::type(std::string_view utf8) {
  // One key for each code page byte: é, two bytes in UTF-8, is the single key 130.
  for (char ch : to_cp852(utf8)) key(static_cast<uint8_t>(ch));
  return *this;
}

VirtualRun& VirtualRun::input(std::string_view bytes) {
  // Each call appends where the last one ended; run() rewinds the file before the program reads
  // it.
  [[maybe_unused]] ssize_t n = ::write(input_fd_, bytes.data(), bytes.size());
  return *this;
}

VirtualRun& VirtualRun::printer_target(std::string setting) {
  settings_.printer = std::move(setting);
  return *this;
}

VirtualRun& VirtualRun::speaker_wav(std::string path) {
  settings_.speaker_wav = std::move(path);
  return *this;
}

VirtualRun& VirtualRun::plain_streams() {
  plain_ = true;
  return *this;
}

VirtualRun& VirtualRun::record_frames() {
  platform_.record_frames = true;
  return *this;
}

VirtualRun& VirtualRun::seed(uint32_t value) {
  platform_.seed = value;
  return *this;
}

RunResult VirtualRun::run(const std::function<void()>& program) {
  ::lseek(input_fd_, 0, SEEK_SET);
  if (!settings_.speaker_wav.empty()) {
    speaker_.recording = WavRecorder::create(settings_.speaker_wav, platform_.now_us());
  }
  // Kept after the run, because screen() reads from it; a plain run gets neither platform nor
  // speaker.
  runtime_ = std::make_unique<Runtime>(plain_ ? nullptr : &platform_, input_fd_, output_fd_,
                                       settings_.printer, plain_ ? nullptr : &speaker_);
  RuntimeScope scope(*runtime_);
  RunResult result;
  try {
    result.exit_code = run_to_stop(*runtime_, program).exit_code;
  } catch (const VirtualPlatform::ScriptEnd&) {
    // run_to_stop did not return, so exit_code keeps its -1.
    result.stalled = true;
    try {
      runtime_->flush_streams();
    } catch (const ProgramStop&) {
    }
  } catch (const Runaway& runaway) {
    ADD_FAILURE() << runaway.what;
  }
  // What is still buffered must reach the memory files before output() and printer() read them.
  runtime_->output.flush();
  runtime_->printer.out.flush();
  speaker_.close(platform_.now_us());
  return result;
}

const Screen& VirtualRun::screen() const {
  return runtime_->screen;
}

std::string VirtualRun::text_at(int column, int row, int length) const {
  std::string text;
  for (int c = column; c < column + length; ++c)
    append_utf8(text, cell_glyph(screen().at(c, row).code));
  return text;
}

std::string VirtualRun::row_text(int row) const {
  return text_at(1, row, screen().columns());
}

std::string VirtualRun::printer() const {
  return contents(printer_fd_);
}
std::string VirtualRun::output() const {
  return contents(output_fd_);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace con::testing
