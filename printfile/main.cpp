#include "console/run.h"
#include "printfile/printfile.h"

int main() {
  return con::run_screen_program("printfile", printfile::printfile_main);
}
