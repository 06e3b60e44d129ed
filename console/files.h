// Byte files, the text streams (standard input and output, the printer) and the stops: the one
// header a program includes for them.
#pragma once

#include "byte_file.h"
#include "io_error.h"
#include "line_input.h"
#include "printer.h"
#include "stop.h"
