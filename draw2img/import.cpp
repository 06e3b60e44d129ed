/*
 * Turns a PNG or GIF into canvases of palette colours. canvas_of cuts the image into one span of
 * pixels per cell and averages each span over black. nearest_colour then picks the entry whose
 * CIELAB value lies closest, measured against a palette table converted once. import_image chooses
 * the reader by the file's signature and closes a film of several frames with an end frame.
 */
#include "draw2img/import.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "console/screen/palette.h"

namespace draw2img {
namespace {

struct Lab {
  double l, a, b;
};

// Undoes the sRGB curve, 0 to 1 in and out; the matrix in lab_of holds only for linear light.
double linear(double srgb) {
  return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

// A straight line replaces the cube root near zero, where the root is too steep. The two meet at
// kEpsilon: both give 24 / 116, about 0.207.
double lab_curve(double t) {
  constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

// sRGB components 0 to 255 in CIELAB, with the D65 white point.
Lab lab_of(double red, double green, double blue) {
  const double r = linear(red / 255), g = linear(green / 255), b = linear(blue / 255);
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fx = lab_curve(x), fy = lab_curve(y), fz = lab_curve(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

const std::array<Lab, 16>& palette_lab() {
  static const std::array<Lab, 16> lab = [] {
    std::array<Lab, 16> colours;
    for (size_t i = 0; i < colours.size(); ++i) {
      colours[i] = lab_of(con::kPalette[i].red, con::kPalette[i].green, con::kPalette[i].blue);
    }
    return colours;
  }();
  return lab;
}

uint8_t nearest_colour(double red, double green, double blue) {
  const Lab lab = lab_of(red, green, blue);
  // Squared distances order the colours as the distances themselves would, so no root is taken. On
  // a tie the lower colour number stays.
  uint8_t best = 0;
  double best_distance = INFINITY;
  for (size_t i = 0; i < palette_lab().size(); ++i) {
    const Lab& p = palette_lab()[i];
    const double distance = (lab.l - p.l) * (lab.l - p.l) + (lab.a - p.a) * (lab.a - p.a) +
                            (lab.b - p.b) * (lab.b - p.b);
    if (distance < best_distance) {
      best_distance = distance;
      best = static_cast<uint8_t>(i);
    }
  }
  return best;
}

// The pixels from `cell` * size / cells up to the next cell's; at least one, for an image
// smaller than the canvas.
std::pair<int, int> span_of(int cell, int cells, int size) {
  // 64-bit, since a cell number times a large side can pass the range of int. An image 100 wide
  // gives cell 1 pixel 1 alone; one 40 wide gives cells 0 and 1 both pixel 0.
  const int first = static_cast<int>(int64_t{cell} * size / cells);
  const int end = static_cast<int>(int64_t{cell + 1} * size / cells);
  return {first, std::max(end, first + 1)};
}

}  // namespace

// Needs an image of at least one pixel each way, with four bytes a pixel.
draw::Canvas canvas_of(const Rgba& image) {
  draw::Canvas canvas;
  for (int column = 1; column <= draw::kCanvasColumns; ++column) {
    const auto [x0, x1] = span_of(column - 1, draw::kCanvasColumns, image.width);
    for (int row = 1; row <= draw::kCanvasRows; ++row) {
      const auto [y0, y1] = span_of(row - 1, draw::kCanvasRows, image.height);
      uint64_t sums[3] = {};
      for (int y = y0; y < y1; ++y) {
        const uint8_t* pixel = &image.pixels[(static_cast<size_t>(y) * image.width + x0) * 4];
        for (int x = x0; x < x1; ++x, pixel += 4) {
          for (int c = 0; c < 3; ++c) sums[c] += pixel[c] * pixel[3];  // over black
        }
      }
      // The 255 takes the alpha weight out again: a red of 200 at alpha 128 counts as 200 * 128 /
      // 255, about 100.
      const double count = double(x1 - x0) * (y1 - y0) * 255;
      canvas.at(column, row) = nearest_colour(sums[0] / count, sums[1] / count, sums[2] / count);
    }
  }
  return canvas;
}

std::variant<std::vector<draw::Canvas>, std::string> import_image(std::string_view bytes) {
  std::vector<draw::Canvas> blocks;
  if (is_png(bytes)) {
    auto image = read_png(bytes);
    if (auto* error = std::get_if<std::string>(&image)) return *error;
    blocks.push_back(canvas_of(std::get<Rgba>(image)));
    return blocks;
  }
  if (!is_gif(bytes)) return std::string("se PNG, se GIF / neither PNG nor GIF");
  std::string error =
      read_gif(bytes, [&blocks](const Rgba& frame) { blocks.push_back(canvas_of(frame)); });
  if (!error.empty()) return error;
  // Cells made from an image are 0 to 15, so no frame can be taken for a hidden or last block;
  // only this added one ends the film.
  if (blocks.size() > 1) {
    draw::Canvas end_frame;
    end_frame.cells.fill(draw::kEndFrameCell);
    blocks.push_back(end_frame);
  }
  return blocks;
}

}  // namespace draw2img
