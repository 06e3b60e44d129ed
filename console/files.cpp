/*
 * Carries the programs' byte files, line input and printer, and ends a run on an error. A ByteFile
 * is assigned a name, then opened; its bytes go through its own buffer, a shared standard stream
 * or, for an empty name on a screen, the console. Byte file failures meet in io_failure, which
 * either stops the run or keeps a code for io_result. Printer and number errors stop the run
 * whatever that setting is. Stops are thrown as ProgramStop, so state must be in order before a
 * failure is raised.
 */
#include "files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "console.h"
#include "runtime.h"
#include "stop.h"

// Handed to the printer command, which thus runs in the program's own environment.
extern char** environ;

namespace con {
namespace {

// Names of the failing calls in the run-time error message.
enum Call : uint16_t {
  kCallReset = 0x0010,
  kCallRewrite = 0x0011,
  kCallReadByte = 0x0012,
  kCallWriteByte = 0x0013,
  kCallEof = 0x0014,
  kCallClose = 0x0015,
  kCallOpenPrinter = 0x0020,
  kCallWritePrinter = 0x0021,
  kCallReadInt = 0x0031,
};

constexpr const char* kDefaultPrinter = "LPT1";
constexpr size_t kMaxLineKept = 255;
constexpr size_t kMaxLineTyped = 126;
constexpr size_t kMaxNumberWord = 32;

// The keyboard as a file ends where the user types Ctrl-D, as a terminal's input does.
constexpr uint8_t kEndOfInputKey = 4;

// Peeking waits for a key but leaves it queued, so asking about the end twice gives the same
// answer and the next read still gets the key.
bool console_input_ended() {
  return peek_key() == kEndOfInputKey;
}

// With checks on this does not return: run_time_error throws. With checks off it does, so callers
// must go on to a harmless result of their own. The first code is kept until io_result takes it;
// later ones are dropped.
void io_failure(int code, uint16_t call) {
  Runtime& rt = runtime();
  if (!rt.io_checks) {
    if (rt.pending_io == 0) rt.pending_io = code;
    return;
  }
  run_time_error(code, call);
}

bool parent_exists(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  // For "/x" the part before the slash is empty, so the root is named outright.
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int open_error(int error, const std::string& path, bool creating) {
  switch (error) {
    // Creating makes a missing file, so ENOENT there means that the path to it is missing. When
    // reading, the parent directory decides between the two codes.
    case ENOENT: return !creating && parent_exists(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    default: return kAccessDenied;
  }
}

void register_open(ByteFile& f) {
  runtime().open_files.push_back(&f);
}

// Must cope with having no runtime, because a ByteFile may be destroyed after the run has ended.
void unregister(ByteFile& f) {
  Runtime* rt = current_runtime();
  if (!rt) return;  // the run is over
  auto& files = rt->open_files;
  files.erase(std::remove(files.begin(), files.end(), &f), files.end());
}

bool open_host_file(ByteFile& f, bool creating) {
  // Names are held as code page bytes, while the host is given UTF-8.
  std::string path = to_utf8(f.name);
  int flags = creating ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC : O_RDONLY | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    io_failure(open_error(errno, path, creating), creating ? kCallRewrite : kCallReset);
    return false;
  }
  struct stat st;
  // The host lets a directory be opened for reading, so it is turned away here and not at the
  // first read.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    io_failure(kAccessDenied, creating ? kCallRewrite : kCallReset);
    return false;
  }
  f.own.attach(fd, true);
  if (creating) f.own.start_writing();  // a new file stands at its end
  f.io = &f.own;
  return true;
}

void open_file(ByteFile& f, bool creating) {
  if (!f.assigned) return io_failure(kFileNotAssigned, creating ? kCallRewrite : kCallReset);
  // Opening an open file again closes it first, which writes out its waiting bytes.
  if (f.open) close_file(f);
  if (f.name.empty()) {
    Runtime& rt = runtime();
    f.standard = true;
    f.console = rt.has_screen();
    // The console has no buffer: io stays null, and the read, write and close paths must test
    // f.console before using it.
    f.io = f.console ? nullptr : creating ? &rt.output : &rt.input;
  } else {
    f.console = false;
    f.standard = false;
    if (!open_host_file(f, creating)) return;
  }
  // Reached only after success, so a failed open leaves the file closed and unregistered.
  f.open = true;
  register_open(f);
}

std::string read_stream_line(bool& at_end) {
  Runtime& rt = runtime();
  // A prompt written without a line end must be out before the program waits for the answer.
  rt.output.flush();
  std::string bytes;
  uint8_t byte;
  int result;
  while ((result = rt.input.get(byte)) == 0 && byte != '\n') bytes += static_cast<char>(byte);
  // A last line without a newline still counts as a line; the end is told only when nothing was
  // read. A read error ends the line in the same way.
  at_end = result != 0 && bytes.empty();
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  std::string line = to_cp852(bytes);
  // Cut after the conversion, so the limit counts letters in the code page and not UTF-8 bytes.
  // The rest of a longer line is lost.
  if (line.size() > kMaxLineKept) line.resize(kMaxLineKept);
  return line;
}

// The console's line editor: the typed line echoes at the cursor.
class LineEditor {
 public:
  std::string run() {
    // Every later position is worked out from this start, so it must follow the line when the
    // screen scrolls.
    start_column_ = where_x();
    start_row_ = where_y();
    for (;;) {
      uint8_t key = read_key();
      if (key == kKeyExtended) {
        // Without this read the scan code would be taken as a letter: the up arrow, 0 then 72,
        // would type an H.
        read_key();  // both halves of an extended key are ignored
      } else if (key == kKeyEnter) {
        write_line();
        return line_;
      } else if (key == kKeyBackspace) {
        erase_last();
      } else if (key == kKeyEscape) {
        while (!line_.empty()) erase_last();
      } else if (printable(key) && line_.size() < kMaxLineTyped) {
        line_ += static_cast<char>(key);
        write_keeping_place(key);
      }
    }
  }

 private:
  static bool printable(uint8_t key) { return key >= 32 && key != 127; }

  // Finds the erased letter's cell from the line's start and the length left, so erasing works
  // across wrapped rows. With 80 columns, a start at column 79 of row 5 and 3 letters left, the
  // offset is 81: column 2, row 6.
  void erase_last() {
    if (line_.empty()) return;
    line_.pop_back();
    int columns = runtime().screen.columns();
    int offset = start_column_ - 1 + static_cast<int>(line_.size());
    int column = offset % columns + 1;
    int row = start_row_ + offset / columns;
    goto_xy(column, row);
    // Blanking the bottom right cell scrolls the screen, so the cell to return to is now one row
    // higher.
    if (write_keeping_place(' ')) --row;
    goto_xy(column, row);
  }

  // Writes at the cursor; true when the write scrolled the screen, which took the line up.
  bool write_keeping_place(uint8_t code) {
    const Screen& screen = runtime().screen;
    // Worked out before the write, which moves the cursor.
    const bool scrolls = screen.cursor_column() == screen.columns() && screen.cursor_row() == kRows;
    write_char(code);
    if (scrolls) --start_row_;
    return scrolls;
  }

  std::string line_;
  int start_column_ = 1;
  int start_row_ = 1;
};

// The next line typed or read; none at the end of the input.
std::optional<std::string> next_input_line() {
  // The editor returns only with a line, so on a screen the input has no end here.
  if (runtime().has_screen()) return LineEditor().run();
  bool at_end;
  std::string line = read_stream_line(at_end);
  if (at_end) return std::nullopt;
  return line;
}

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// A word as a signed 32-bit number: sign, then decimal digits or "$" and hex digits.
std::optional<int32_t> parse_integer(std::string_view word) {
  if (word.size() > kMaxNumberWord) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  bool hex = i < word.size() && word[i] == '$';
  if (hex) ++i;
  // Refuses an empty word, a lone sign and a lone "$".
  if (i == word.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < word.size(); ++i) {
    int digit = hex ? hex_digit(word[i]) : (word[i] >= '0' && word[i] <= '9' ? word[i] - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + digit;
    // Checked at each digit, so the 64-bit value cannot overflow however long the word is.
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  // "$FFFFFFFF" becomes -1, whereas decimal 4294967295 passes the loop and fails the range test
  // below.
  if (hex) value = static_cast<int32_t>(static_cast<uint32_t>(value));  // a 32-bit pattern
  // Negated while still 64 bits wide, so -2147483648 is accepted although 2147483648 is not.
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

void write_printer_byte(TextFile& printer, uint8_t byte) {
  // Bytes are buffered, so the failure reported here may belong to earlier ones.
  if (int error = printer.out.put(byte)) {
    run_time_error(error == ENOSPC ? kPrinterOutOfPaper : kPrinterWriteFault, kCallWritePrinter);
  }
}

bool start_printer_command(TextFile& printer, const std::string& command) {
  ::signal(SIGPIPE, SIG_IGN);  // a command that went away is a write fault, not our death
  int fds[2];
  // Close-on-exec keeps the pipe's write end out of the command, which would otherwise never see
  // its input end. The copy made on its standard input stays open.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  // The command's own chatter would land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid;
  // Gives the error number itself. Only a shell that cannot start fails here; a command the shell
  // cannot find still counts as started.
  int error = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (error != 0) {
    ::close(fds[1]);
    return false;
  }
  printer.child = pid;
  printer.out.attach(fds[1], true);
  return true;
}

}  // namespace

ByteFile::~ByteFile() {
  if (!open) return;
  // A file left open at a stop: its last bytes are written now, and a failure is kept for the
  // end of the run, which reports it.
  Runtime* rt = current_runtime();
  if (io && io->flush() != 0 && rt) rt->lost_write = true;
  // The list holds this object's address, which must be gone from it before the object is.
  unregister(*this);
}

void assign_file(ByteFile& f, std::string_view name) {
  if (f.open) close_file(f);
  f.name = std::string(name);
  f.assigned = true;
}

void reset_file(ByteFile& f) {
  open_file(f, false);
}
void rewrite_file(ByteFile& f) {
  open_file(f, true);
}

namespace detail {

// With checks off, a failed read gives 0 for a closed file or at the end of the data; only
// io_result tells that from a real zero byte.
uint8_t read_byte_unbuffered(ByteFile& f) {
  if (!f.open) {
    io_failure(kFileNotOpen, kCallReadByte);
    return 0;
  }
  if (f.console) {
    if (console_input_ended()) io_failure(kDiskRead, kCallReadByte);
    // With checks off, this takes the Ctrl-D out of the queue and returns it as the byte.
    return read_key();
  }
  uint8_t byte = 0;
  // The end of the data, -1, counts as a read failure too, so callers ask for the end first.
  if (f.io->get(byte) != 0) io_failure(kDiskRead, kCallReadByte);
  return byte;
}

bool eof_unbuffered(ByteFile& f) {
  if (!f.open) {
    io_failure(kFileNotOpen, kCallEof);
    // Calling an unopened file ended lets a read loop stop when checks are off.
    return true;
  }
  if (f.console) return console_input_ended();
  int error;
  bool at_end = f.io->at_end(error);
  if (error != 0) io_failure(kDiskRead, kCallEof);
  return at_end;
}

}  // namespace detail

void write_byte(ByteFile& f, uint8_t byte) {
  if (!f.open) return io_failure(kFileNotOpen, kCallWriteByte);
  if (f.console) return write_char(byte);
  if (int error = f.io->put(byte)) {
    // EBADF is the host's answer for a descriptor not open for writing. Since bytes are buffered,
    // a failure may come at a later byte, or only at the close.
    io_failure(error == EBADF ? kAccessDenied : kDiskWrite, kCallWriteByte);
  }
}

void close_file(ByteFile& f) {
  if (!f.open) return io_failure(kFileNotOpen, kCallClose);
  // A standard stream is flushed but stays open, as the rest of the program shares it.
  int error = f.console ? 0 : f.standard ? f.io->flush() : f.own.close();
  // The file is marked closed and unregistered before the failure is raised, since raising it may
  // throw.
  f.open = false;
  f.io = nullptr;
  unregister(f);
  if (error != 0) io_failure(kDiskWrite, kCallClose);
}

void set_io_checks(bool on) {
  runtime().io_checks = on;
}

int io_result() {
  Runtime& rt = runtime();
  int code = rt.pending_io;
  // Asking clears the code, so a second call gives 0 until something else fails.
  rt.pending_io = 0;
  return code;
}

// Opens the printer at first use and hands back the same one afterwards. A setting that starts
// with '|' is a shell command fed through a pipe; anything else is a path, to which output is
// appended. Failure throws, so `opened` is set only for a working printer.
TextFile& open_printer() {
  Runtime& rt = runtime();
  TextFile& printer = rt.printer;
  if (printer.opened) return printer;
  const std::string target = rt.printer_setting.empty() ? kDefaultPrinter : rt.printer_setting;
  if (target[0] == '|') {
    if (!start_printer_command(printer, target.substr(1))) {
      run_time_error(kPrinterNotReady, kCallOpenPrinter);
    }
  } else {
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) run_time_error(kPrinterNotReady, kCallOpenPrinter);
    printer.out.attach(fd, true);
  }
  printer.opened = true;
  return printer;
}

void write_char(TextFile& f, uint8_t byte) {
  write_printer_byte(f, byte);
}

void write_text(TextFile& f, std::string_view text) {
  for (char ch : text) write_printer_byte(f, static_cast<uint8_t>(ch));
}

void write_line(TextFile& f) {
  // Lines to the printer end in carriage return and line feed.
  write_printer_byte(f, 13);
  write_printer_byte(f, 10);
}

std::string read_line() {
  // The end of the input looks the same as a blank line to the caller.
  return next_input_line().value_or("");
}

// Takes the first word of the first line that is not blank and ignores the rest of that line. The
// end of the input gives 0, and a word that is no number stops the run.
int16_t read_int() {
  for (;;) {
    std::optional<std::string> line = next_input_line();
    if (!line) return 0;
    size_t start = 0;
    while (start < line->size() && static_cast<uint8_t>((*line)[start]) <= ' ') ++start;
    if (start == line->size()) continue;  // a blank line: go on reading
    size_t end = start;
    while (end < line->size() && static_cast<uint8_t>((*line)[end]) > ' ') ++end;
    std::optional<int32_t> value =
        parse_integer(std::string_view(*line).substr(start, end - start));
    if (!value) run_time_error(kInvalidNumber, kCallReadInt);
    // Keeps the low 16 bits, so large numbers wrap: 70000 gives 4464 and 40000 gives -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(*value & 0xFFFF));
  }
}

void halt(int code) {
  // Flushed before the throw, so the output written so far comes ahead of the end.
  runtime().output.flush();
  throw ProgramStop{code};
}

// Shows the message where the program's text goes, then stops the run with the error code as its
// exit code. Code 2 from kCallReset reads "Runtime error 002 at 0000:0010."
void run_time_error(int code, uint16_t call) {
  Runtime& rt = runtime();
  char message[64];
  std::snprintf(message, sizeof message, "Runtime error %03d at 0000:%04X.", code, call);
  if (rt.has_screen()) {
    for (const char* p = message; *p; ++p) rt.screen.put(static_cast<uint8_t>(*p));
    rt.screen.new_line();
  } else {
    rt.output.put(message, std::strlen(message));
    rt.output.put('\n');
    rt.output.flush();
  }
  throw ProgramStop{code};
}

}  // namespace con
