// The plotter: 2,115 bytes of a sound file drawn as a three-band dot plot on the picture
// template "ures.bmp".
#pragma once

#include <string_view>

namespace wav2bmp {

// The template is looked for in the current folder, then in `data_folder` ("" for none).
void wav2bmp_main(std::string_view data_folder);

}  // namespace wav2bmp
