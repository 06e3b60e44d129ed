// PNG files through libpng's simplified interface, which reports errors instead of jumping.
#include <png.h>

#include <cstring>

#include "console/screen/palette.h"
#include "draw2img/images.h"
#include "draw2img/raster.h"

namespace draw2img {
namespace {

constexpr size_t kPngSignatureSize = 8;

}  // namespace

Encoded png_of(const Look& look, CellSize cell) {
  // One byte a pixel holding a colour number, which is the layout a colour-mapped image takes; a
  // row stride of 0 below means rows without padding.
  std::vector<uint8_t> pixels = raster(look, cell);
  uint8_t colour_map[con::kPalette.size() * 3];
  for (size_t i = 0; i < con::kPalette.size(); ++i) {
    colour_map[3 * i] = con::kPalette[i].red;
    colour_map[3 * i + 1] = con::kPalette[i].green;
    colour_map[3 * i + 2] = con::kPalette[i].blue;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(draw::kCanvasColumns * cell.width);
  image.height = static_cast<png_uint_32>(draw::kCanvasRows * cell.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;  // with 16 entries libpng packs 4 bits a pixel
  image.colormap_entries = con::kPalette.size();
  png_alloc_size_t size = 0;
  Encoded encoded;
  // The first call has no buffer and only reports the size needed; the second writes into a string
  // of that size.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colour_map)) {
    encoded.bytes.resize(size);
    if (png_image_write_to_memory(&image, encoded.bytes.data(), &size, 0, pixels.data(), 0,
                                  colour_map)) {
      encoded.bytes.resize(size);
      return encoded;
    }
  }
  encoded.bytes.clear();
  encoded.error = std::string("PNG: ") + image.message;
  png_image_free(&image);
  return encoded;
}

bool is_png(std::string_view bytes) {
  // The length is tested first, because png_sig_cmp reads all eight bytes.
  return bytes.size() >= kPngSignatureSize &&
         png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, kPngSignatureSize) == 0;
}

std::variant<Rgba, std::string> read_png(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba rgba;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    // Only the header has been read so far, so a huge image is refused before memory is set aside
    // for it. The product is 64-bit: 65536 by 65536 would wrap to 0 in 32 bits. At the limit the
    // pixels take 256 MiB.
    if (int64_t{image.width} * image.height > kMaxImagePixels) {
      // An image begun but not finished still holds libpng's read state, which must be freed here.
      png_image_free(&image);
      return "PNG: too large";
    }
    // Must come before PNG_IMAGE_SIZE, which works out the bytes from the format: four a pixel
    // here.
    image.format = PNG_FORMAT_RGBA;
    rgba.width = static_cast<int>(image.width);
    rgba.height = static_cast<int>(image.height);
    rgba.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.pixels.data(), 0, nullptr)) return rgba;
  }
  std::string error = std::string("PNG: ") + image.message;
  png_image_free(&image);
  return error;
}

}  // namespace draw2img
