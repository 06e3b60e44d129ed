#include "console/run.h"
#include "viewer/viewer.h"

int main() {
  return con::run_screen_program("viewer", viewer::viewer_main);
}
