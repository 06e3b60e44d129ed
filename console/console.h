// Text console services: the screen, the keyboard, the speaker, delays and random numbers; the
// one header a program includes for them.
#pragma once

#include "console/run/console.h"
