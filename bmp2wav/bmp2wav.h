// The converter: a picture in the plotter's layout read back into samples and written as a
// sound file on the template "ures.wav".
#pragma once

#include <string_view>

namespace bmp2wav {

// The template is looked for in the current folder, then in `data_folder` ("" for none).
void bmp2wav_main(std::string_view data_folder);

}  // namespace bmp2wav
