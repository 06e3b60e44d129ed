// The plotter: 2,115 bytes of a sound file drawn as a three-band dot plot on the picture
// template "ures.bmp".
#pragma once

namespace wav2bmp {

void wav2bmp_main();

}  // namespace wav2bmp
