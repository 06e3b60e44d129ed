// Images made into drawings: each cell of the canvas the palette colour nearest to its part of
// the image.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "draw2img/images.h"
#include "drawing/drawing_file.h"

namespace draw2img {

// The image scaled to the canvas: each cell the average of the pixels it covers, laid over
// black as draw's screen is, then the palette colour nearest to it in CIELAB.
draw::Canvas canvas_of(const Rgba& image);

// A PNG as one picture, a GIF of one frame too, a GIF of more frames as a film of them ended by
// its end frame; or what is wrong with the file.
std::variant<std::vector<draw::Canvas>, std::string> import_image(std::string_view bytes);

}  // namespace draw2img
