#include "console/run.h"
#include "piano/piano.h"

int main() {
  return con::run_screen_program("piano", piano::piano_main);
}
