// Byte files, the text streams (standard input and output, the printer) and the stops: the one
// header a program includes for them.
#pragma once

#include "console/base/io_error.h"
#include "console/run/byte_file_operations.h"
#include "console/run/line_input.h"
#include "console/run/printer_operations.h"
#include "console/run/stop.h"
