#include "console/run/printer_operations.h"

#include "console/base/io_error.h"
#include "console/run/runtime.h"
#include "console/run/stop.h"

namespace con {
namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr size_t kCopiedWhole = 16;

void write_printer_byte(Printer& printer, uint8_t byte) {
  if (int error = printer.out.put(byte))
    run_time_error(printer_device_error(error), kCallWritePrinter);
}

}  // namespace

Printer& open_printer() {
  Runtime& rt = runtime();
  Printer& printer = rt.printer;
  if (printer.opened) return printer;
  if (!open_printer_target(printer, rt.printer_setting)) {
    run_time_error(kPrinterNotReady, kCallOpenPrinter);
  }
  return printer;
}

void write_char(Printer& f, uint8_t byte) {
  write_printer_byte(f, byte);
}

void write_text(Printer& f, std::string_view text) {
  // A listing's few bytes at a time cost no call each; a longer text is copied whole.
  if (text.size() < kCopiedWhole) {
    for (char ch : text) write_printer_byte(f, static_cast<uint8_t>(ch));
  } else if (int error = f.out.put(text.data(), text.size())) {
    run_time_error(printer_device_error(error), kCallWritePrinter);
  }
}

void write_line(Printer& f) {
  write_printer_byte(f, kCarriageReturn);
  write_printer_byte(f, kLineFeed);
}

void finish_printer(Printer& f) {
  if (!f.opened) return;
  // The last bytes failing is the printer's write; the close itself failing, its close.
  if (int error = f.out.flush()) run_time_error(printer_device_error(error), kCallWritePrinter);
  if (int error = f.out.close()) run_time_error(printer_device_error(error), kCallClosePrinter);
  if (f.child > 0) {
    const bool succeeded = printer_command_succeeded(f);
    check_break();  // a Ctrl-C that ended the command too is the user's stop, not a fault
    if (!succeeded) run_time_error(kPrinterWriteFault, kCallClosePrinter);
  }
  f.opened = false;
}

}  // namespace con
