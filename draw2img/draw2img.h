// draw2img: the drawing program's pictures as PNG, its films as animated GIF, and images back
// into pictures and films.
#pragma once

namespace draw2img {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int draw2img_main(int argc, const char* const* argv);

}  // namespace draw2img
