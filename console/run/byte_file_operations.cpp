#include "console/run/byte_file_operations.h"

#include <cerrno>

#include "console/base/io_error.h"
#include "console/files/host_names.h"
#include "console/run/console.h"
#include "console/run/runtime.h"
#include "console/run/stop.h"
#include "console/text/cp852.h"

namespace con {
namespace {

// The keyboard as a file ends where the user types Ctrl-D, as a terminal's input does.
constexpr uint8_t kEndOfInputKey = 4;

bool console_input_ended() {
  return peek_key() == kEndOfInputKey;
}

void io_failure(int code, uint16_t call) {
  Runtime& rt = runtime();
  if (!rt.io_checks) {
    if (rt.pending_io_error == 0) rt.pending_io_error = code;
    return;
  }
  run_time_error(code, call);
}

void unregister(ByteFile& f) {
  if (f.table) f.table->remove_open_file(f);
}

void open_file(ByteFile& f, bool creating) {
  if (!f.assigned) return io_failure(kFileNotAssigned, creating ? kCallRewrite : kCallReset);
  if (f.open) close_file(f);
  f.read_only = false;
  Runtime& rt = runtime();
  if (f.name.empty()) {
    f.standard = true;
    f.console = rt.has_screen();
    f.io = f.console ? nullptr : creating ? &rt.output : &rt.input;
  } else {
    f.console = false;
    f.standard = false;
    if (int code = open_host_file(f, creating)) {
      return io_failure(code, creating ? kCallRewrite : kCallReset);
    }
  }
  f.open = true;
  rt.add_open_file(f);
}

}  // namespace

void assign_file(ByteFile& f, std::string_view name) {
  assign_file(f, file_name(name));
}

void assign_file(ByteFile& f, const FileName& name) {
  if (f.open) close_file(f);
  f.name = name.text;
  f.host_name = name.host;
  f.assigned = true;
}

void reset_file(ByteFile& f) {
  open_file(f, false);
}
void rewrite_file(ByteFile& f) {
  open_file(f, true);
}

namespace detail {

uint8_t read_byte_unbuffered(ByteFile& f) {
  if (!f.open) {
    io_failure(kFileNotOpen, kCallReadByte);
    return 0;
  }
  if (f.console) {
    if (console_input_ended()) io_failure(kDiskRead, kCallReadByte);
    return read_key();
  }
  uint8_t byte = 0;
  if (f.io->get(byte) != 0) io_failure(kDiskRead, kCallReadByte);
  return byte;
}

bool eof_unbuffered(ByteFile& f) {
  if (!f.open) {
    io_failure(kFileNotOpen, kCallEof);
    return true;
  }
  if (f.console) return console_input_ended();
  int error;
  bool at_end = f.io->at_end(error);
  if (error != 0) io_failure(kDiskRead, kCallEof);
  return at_end;
}

void write_byte_unbuffered(ByteFile& f, uint8_t byte) {
  if (!f.open) return io_failure(kFileNotOpen, kCallWriteByte);
  if (f.console) return write_char(byte);
  if (f.read_only) return io_failure(kAccessDenied, kCallWriteByte);
  if (int error = f.io->put(byte)) {
    io_failure(error == EBADF ? kAccessDenied : kDiskWrite, kCallWriteByte);
  }
}

}  // namespace detail

void close_file(ByteFile& f) {
  if (!f.open) return io_failure(kFileNotOpen, kCallClose);
  int error = f.console ? 0 : f.standard ? f.io->flush() : f.own.close();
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
  int code = rt.pending_io_error;
  rt.pending_io_error = 0;
  return code;
}

}  // namespace con
