#include "console/run.h"
#include "draw/draw.h"

int main() {
  return con::run_screen_program("draw", draw::draw_main);
}
