#include "bmp2wav/bmp2wav.h"
#include "console/run.h"

int main() {
  return con::run_stream_program(bmp2wav::bmp2wav_main);
}
