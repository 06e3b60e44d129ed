// The command line every program answers: the one header a program includes for it.
#pragma once

#include "console/run/command_line.h"
