// The drawing program's files read whole and written whole: a picture is one block of the
// canvas, a film a row of them.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "drawing/drawing_file.h"

namespace draw2img {

using draw::Canvas;

// The blocks of a picture or film file's bytes, or why they are neither: a size that is no whole
// number of blocks, or none.
std::variant<std::vector<Canvas>, std::string> drawing_of(std::string_view bytes);

// The bytes of a file of these blocks, in the canvas's order.
std::string drawing_bytes(const std::vector<Canvas>& blocks);

}  // namespace draw2img
