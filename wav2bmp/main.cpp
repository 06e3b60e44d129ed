#include "console/run.h"
#include "wav2bmp/wav2bmp.h"

int main() {
  return con::run_stream_program(wav2bmp::wav2bmp_main);
}
