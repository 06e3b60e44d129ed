// The converter: a picture in the plotter's layout read back into samples and written as a
// sound file on the template "ures.wav".
#pragma once

namespace bmp2wav {

void bmp2wav_main();

}  // namespace bmp2wav
