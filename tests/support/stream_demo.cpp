// A small program of the plain standard streams, for the tests of the stream runner.
#include "console/console.h"
#include "console/files.h"
#include "console/run.h"

namespace {

using namespace con::literals;

void demo() {
  con::write_line("Írja be:"_cp852);
  std::string line = con::read_line();
  con::write_text(line);
  con::write_line();
}

}  // namespace

int main(int argc, char** argv) {
  return con::run_stream_program(argc, argv, "stream_demo", "", demo);
}
