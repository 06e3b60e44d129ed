// PNG and GIF files in memory, made from looks and read back as plain colour pixels; the PNG
// side is in png.cpp, the GIF side in gif.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "draw2img/options.h"
#include "draw2img/showing.h"

namespace draw2img {

// A file's bytes, or what kept them from being made.
struct Encoded {
  std::string bytes;
  std::string error;
};

// A picture in the palette as an indexed PNG.
Encoded png_of(const Look& look, CellSize cell);

// Shots as a GIF: a still for one shot, else an animation of the shots' durations that loops
// for ever unless `once`. Each frame after the first holds only the cells it changes.
Encoded gif_of(const std::vector<Shot>& shots, CellSize cell, bool once);

// An image as its reader shows it: red, green, blue and alpha bytes a pixel, row by row.
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Larger images are refused rather than unpacked into gigabytes.
inline constexpr int64_t kMaxImagePixels = 64 << 20;

bool is_png(std::string_view bytes);
bool is_gif(std::string_view bytes);
// The picture of a PNG, or what is wrong with the file.
std::variant<Rgba, std::string> read_png(std::string_view bytes);
// Hands on the frames of a GIF one by one, each as it stands once drawn over the ones before;
// "" when the file was read whole, else what is wrong with it.
std::string read_gif(std::string_view bytes, const std::function<void(const Rgba&)>& frame);

}  // namespace draw2img
