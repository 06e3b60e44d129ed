// Entry points of the programs: each main() hands its program to one of these.
#pragma once

#include "console/run/run_stream.h"
#include "console/terminal/run_screen.h"
