// The printer operations of a run: the run's printer opened at its first use, and written; a
// failure stops the run with its run-time error.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/files/printer.h"

namespace con {

Printer& open_printer();
void write_text(Printer& f, std::string_view text);
void write_char(Printer& f, uint8_t byte);
void write_line(Printer& f);  // 13 10

// Closes the stream at the end of a run and waits for the command it feeds: a command that
// could not run, exits non-zero or dies on a signal is a write fault.
void finish_printer(Printer& f);

}  // namespace con
