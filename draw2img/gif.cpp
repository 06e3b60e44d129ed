// GIF files through giflib, written to and read from memory.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "console/screen/palette.h"
#include "draw2img/images.h"
#include "draw2img/raster.h"

namespace draw2img {
namespace {

constexpr int kColourBits = 4;  // the 16 colours of the palette
constexpr int kMsPerDelayUnit = 10;
constexpr uint8_t kLoopForever[] = {1, 0, 0};  // sub-block 1: the loop count, 0 for ever
constexpr char kLoopApplication[] = "NETSCAPE2.0";
constexpr std::string_view kGifSignature = "GIF8";

int append_bytes(GifFileType* gif, const GifByteType* bytes, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size);
  return size;
}

struct Closer {
  void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

bool put_loop(GifFileType* gif) {
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kLoopApplication - 1, kLoopApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool put_shot(GifFileType* gif, const Shot& shot, const CellArea& area, CellSize cell) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // the next frame draws only what changes over this one
  control.DelayTime = shot.duration_ms / kMsPerDelayUnit;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t size = EGifGCBToExtension(&control, extension);
  const int width = area.columns * cell.width, height = area.rows * cell.height;
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), extension) != GIF_OK ||
      EGifPutImageDesc(gif, area.column * cell.width, area.row * cell.height, width, height, false,
                       nullptr) != GIF_OK) {
    return false;
  }
  std::vector<uint8_t> pixels = raster(shot.look, cell, area);
  for (int line = 0; line < height; ++line) {
    if (EGifPutLine(gif, pixels.data() + static_cast<size_t>(line) * width, width) != GIF_OK)
      return false;
  }
  return true;
}

std::string gif_error(int code) {
  const char* text = GifErrorString(code);
  return std::string("GIF: ") + (text ? text : "failed");
}

}  // namespace

Encoded gif_of(const std::vector<Shot>& shots, CellSize cell, bool once) {
  Encoded encoded;
  int error = 0;
  std::unique_ptr<GifFileType, Closer> gif(EGifOpen(&encoded.bytes, append_bytes, &error));
  if (!gif) return {"", gif_error(error)};
  GifColorType colours[con::kPalette.size()];
  for (size_t i = 0; i < con::kPalette.size(); ++i) {
    colours[i] = {con::kPalette[i].red, con::kPalette[i].green, con::kPalette[i].blue};
  }
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
      GifMakeMapObject(con::kPalette.size(), colours), GifFreeMapObject);
  EGifSetGifVersion(gif.get(), true);
  bool written = map && EGifPutScreenDesc(gif.get(), draw::kCanvasColumns * cell.width,
                                          draw::kCanvasRows * cell.height, kColourBits, 0,
                                          map.get()) == GIF_OK;
  if (written && shots.size() > 1 && !once) written = put_loop(gif.get());
  const Look* before = nullptr;
  for (const Shot& shot : shots) {
    if (!written) break;
    CellArea area = before ? changed_area(*before, shot.look) : CellArea{};
    if (area.columns == 0) area = {0, 0, 1, 1};  // an unchanged look still takes its time
    written = put_shot(gif.get(), shot, area, cell);
    before = &shot.look;
  }
  if (!written) return {"", gif_error(gif->Error)};
  if (EGifCloseFile(gif.release(), &error) != GIF_OK) return {"", gif_error(error)};
  return encoded;
}

bool is_gif(std::string_view bytes) {
  return bytes.starts_with(kGifSignature);
}

namespace {

struct Reading {
  std::string_view bytes;
  size_t at = 0;
};

int take_bytes(GifFileType* gif, GifByteType* out, int size) {
  Reading& reading = *static_cast<Reading*>(gif->UserData);
  const size_t count = std::min<size_t>(size, reading.bytes.size() - reading.at);
  std::memcpy(out, reading.bytes.data() + reading.at, count);
  reading.at += count;
  return static_cast<int>(count);
}

struct ReadCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// Clears a frame's rectangle to nothing, as disposal to the background asks.
void clear_area(Rgba& screen, const GifImageDesc& area) {
  for (int y = std::max(0, area.Top); y < std::min(screen.height, area.Top + area.Height); ++y) {
    for (int x = std::max(0, area.Left); x < std::min(screen.width, area.Left + area.Width); ++x) {
      std::memset(&screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 4], 0, 4);
    }
  }
}

// Draws a frame over the screen; its transparent pixels, and those past the screen, are left.
void draw_frame(Rgba& screen, const SavedImage& image, const ColorMapObject* map, int transparent) {
  const GifImageDesc& area = image.ImageDesc;
  for (int y = 0; y < area.Height; ++y) {
    const int screen_y = area.Top + y;
    if (screen_y < 0 || screen_y >= screen.height) continue;
    for (int x = 0; x < area.Width; ++x) {
      const int screen_x = area.Left + x;
      const int index = image.RasterBits[static_cast<size_t>(y) * area.Width + x];
      if (screen_x < 0 || screen_x >= screen.width || index == transparent ||
          index >= map->ColorCount)
        continue;
      uint8_t* pixel =
          &screen.pixels[(static_cast<size_t>(screen_y) * screen.width + screen_x) * 4];
      pixel[0] = map->Colors[index].Red;
      pixel[1] = map->Colors[index].Green;
      pixel[2] = map->Colors[index].Blue;
      pixel[3] = 255;
    }
  }
}

}  // namespace

std::string read_gif(std::string_view bytes, const std::function<void(const Rgba&)>& frame) {
  Reading reading{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, ReadCloser> gif(DGifOpen(&reading, take_bytes, &error));
  if (!gif) return gif_error(error);
  if (DGifSlurp(gif.get()) != GIF_OK) return gif_error(gif->Error);
  if (gif->ImageCount == 0) return "GIF: no image";
  if (gif->SWidth <= 0 || gif->SHeight <= 0) return "GIF: no screen size";
  if (int64_t{gif->SWidth} * gif->SHeight > kMaxImagePixels) return "GIF: too large";
  Rgba screen{gif->SWidth, gif->SHeight, {}};
  screen.pixels.assign(static_cast<size_t>(screen.width) * screen.height * 4, 0);
  Rgba kept;  // the screen before a frame that is to be undone afterwards
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif.get(), i, &control);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (!map) return "GIF: no colour table";
    if (control.DisposalMode == DISPOSE_PREVIOUS) kept = screen;
    draw_frame(screen, image, map, control.TransparentColor);
    frame(screen);
    if (control.DisposalMode == DISPOSE_BACKGROUND) clear_area(screen, image.ImageDesc);
    if (control.DisposalMode == DISPOSE_PREVIOUS) screen = kept;
  }
  return "";
}

}  // namespace draw2img
