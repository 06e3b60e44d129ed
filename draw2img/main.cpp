/*
 * Passes the arguments on and returns the result as exit status.
 */
#include "draw2img/draw2img.h"

int main(int argc, char** argv) {
  return draw2img::draw2img_main(argc, argv);
}
