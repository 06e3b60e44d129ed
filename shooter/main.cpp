#include "console/run.h"
#include "shooter/shooter.h"

int main() {
  return con::run_screen_program("shooter", shooter::shooter_main);
}
