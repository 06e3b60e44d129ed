// GIF files through giflib, written to and read from memory.
#include <gif_lib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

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
// The signature, the screen descriptor and the colour table; then the blocks; then ';'.
constexpr size_t kScreenBytes = 6 + 7 + 3 * (size_t{1} << kColourBits);
constexpr size_t kTrailerBytes = 1;
constexpr size_t kMaxWorkers = 8;

// giflib calls this for its output; UserData is the string given to EGifOpen. Returning the full
// size tells giflib that everything was written.
int append_bytes(GifFileType* gif, const GifByteType* bytes, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size);
  return size;
}

// Closes the writer on early returns, where the result no longer matters. Closing can still write,
// so the output string must be declared before the pointer and so outlive it.
struct Closer {
  void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

bool put_loop(GifFileType* gif) {
  // The block size leaves out the literal's closing zero: the application name must be exactly 11
  // bytes. giflib writes at once, so this has to run after the screen descriptor and before the
  // first frame.
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kLoopApplication - 1, kLoopApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool put_shot(GifFileType* gif, const Shot& shot, const CellArea& area, CellSize cell) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // the next frame draws only what changes over this one
  // GIF delays count hundredths of a second, and the division drops the rest: 250 ms becomes 25,
  // and 255 ms becomes 25 too.
  control.DelayTime = shot.duration_ms / kMsPerDelayUnit;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t size = EGifGCBToExtension(&control, extension);
  // The area is in cells and GIF wants pixels: with cells 8 wide, an area 3 columns wide starting
  // at column 5 has left edge 40 and width 24. The control extension must precede the descriptor,
  // as it applies to the image that follows it.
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
  // GifErrorString gives null for a code it does not know, and a std::string must not be built
  // from null.
  const char* text = GifErrorString(code);
  return std::string("GIF: ") + (text ? text : "failed");
}

// The start of a GIF: its signature, a screen of the canvas's size, and the palette.
std::unique_ptr<GifFileType, Closer> open_gif(std::string& out, CellSize cell, int& error) {
  std::unique_ptr<GifFileType, Closer> gif(EGifOpen(&out, append_bytes, &error));
  if (!gif) return gif;
  GifColorType colours[con::kPalette.size()];
  for (size_t i = 0; i < con::kPalette.size(); ++i) {
    colours[i] = {con::kPalette[i].red, con::kPalette[i].green, con::kPalette[i].blue};
  }
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
      GifMakeMapObject(con::kPalette.size(), colours), GifFreeMapObject);
  // Must come before the screen descriptor, because that call writes the signature. The control
  // and loop extensions belong to GIF89.
  EGifSetGifVersion(gif.get(), true);
  if (!map ||
      EGifPutScreenDesc(gif.get(), draw::kCanvasColumns * cell.width,
                        draw::kCanvasRows * cell.height, kColourBits, 0, map.get()) != GIF_OK) {
    // A failed colour map leaves no code in gif->Error, so one is supplied here. The code is read
    // before the reset, which frees gif; the null pointer then tells the caller to look at error.
    error = map ? gif->Error : E_GIF_ERR_NOT_ENOUGH_MEM;
    gif.reset();
  }
  return gif;
}

// One frame's blocks: its control extension, its descriptor and its compressed pixels. Each is
// made by a GIF writer of its own, so that frames are compressed side by side, and taken out
// from between that GIF's start and its trailer.
Encoded frame_blocks(const Shot& shot, const CellArea& area, CellSize cell) {
  Encoded encoded;
  int error = 0;
  std::unique_ptr<GifFileType, Closer> gif = open_gif(encoded.bytes, cell, error);
  if (!gif) return {"", gif_error(error)};
  if (!put_shot(gif.get(), shot, area, cell)) return {"", gif_error(gif->Error)};
  // Closing writes the trailer, so it has to come before the cut below. release() keeps the
  // deleter from closing the same writer again.
  if (EGifCloseFile(gif.release(), &error) != GIF_OK) return {"", gif_error(error)};
  // The start is 6 + 7 + 3 * 16 = 61 bytes and the trailer 1, so a GIF of 1000 bytes yields 938
  // bytes of blocks. A shorter result would make the subtraction wrap.
  if (encoded.bytes.size() < kScreenBytes + kTrailerBytes)
    return {"", gif_error(E_GIF_ERR_WRITE_FAILED)};
  encoded.bytes =
      encoded.bytes.substr(kScreenBytes, encoded.bytes.size() - kScreenBytes - kTrailerBytes);
  return encoded;
}

}  // namespace

Encoded gif_of(const std::vector<Shot>& shots, CellSize cell, bool once) {
  // The first shot has none before it to compare with, so it keeps CellArea's default.
  std::vector<CellArea> areas(shots.size());
  for (size_t i = 1; i < shots.size(); ++i) {
    areas[i] = changed_area(shots[i - 1].look, shots[i].look);
    if (areas[i].columns == 0) areas[i] = {0, 0, 1, 1};  // an unchanged look still takes its time
  }
  std::vector<Encoded> frames(shots.size());
  // Each next++ hands an index to one thread only, and frames already has its full size, so the
  // threads fill separate elements without a lock and may finish in any order.
  std::atomic<size_t> next{0};
  auto compress = [&] {
    for (size_t i; (i = next++) < shots.size();) frames[i] = frame_blocks(shots[i], areas[i], cell);
  };
  // hardware_concurrency may return 0, hence the floor of 1. With 16 hardware threads and 5 shots
  // there are 5 workers: 4 helpers and the calling thread, which is why the loop below starts at
  // 1.
  const size_t workers = std::min<size_t>(
      {std::max(1u, std::thread::hardware_concurrency()), kMaxWorkers, shots.size()});
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < workers; ++i) helpers.emplace_back(compress);
  compress();
  // frames may be read only after every helper has ended.
  for (std::thread& helper : helpers) helper.join();

  Encoded encoded;
  int error = 0;
  std::unique_ptr<GifFileType, Closer> gif = open_gif(encoded.bytes, cell, error);
  if (!gif) return {"", gif_error(error)};
  if (shots.size() > 1 && !once && !put_loop(gif.get())) return {"", gif_error(gif->Error)};
  for (const Encoded& frame : frames) {
    // A worker has no way to return from gif_of, so it leaves its error in its frame, and the
    // first one in film order is reported here.
    if (!frame.error.empty()) return {"", frame.error};
    encoded.bytes += frame.bytes;  // in order, between what giflib writes before and after
  }
  if (EGifCloseFile(gif.release(), &error) != GIF_OK) return {"", gif_error(error)};
  return encoded;
}

bool is_gif(std::string_view bytes) {
  // The prefix stops before the version digits, so both GIF87a and GIF89a match.
  return bytes.starts_with(kGifSignature);
}

namespace {

struct Reading {
  std::string_view bytes;
  size_t at = 0;
};

int take_bytes(GifFileType* gif, GifByteType* out, int size) {
  Reading& reading = *static_cast<Reading*>(gif->UserData);
  // at never passes the end, so the subtraction cannot wrap. At the end of the data the count
  // falls short of the size asked for, which giflib takes as a read error.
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
  // The bounds clip the rectangle to the screen: on a screen 100 wide, a frame at 90 with width 20
  // clears only columns 90 to 99.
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
      // The raster's rows are area.Width long even where the frame reaches past the screen, so
      // clipping skips pixels but leaves the stride alone.
      const int index = image.RasterBits[static_cast<size_t>(y) * area.Width + x];
      // Without a transparent colour the value is -1, which no index equals. An index past the
      // colour table is skipped too, since it would read beyond Colors.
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
  // Decodes the whole file before the first callback, so a truncated GIF fails here without
  // delivering a frame.
  if (DGifSlurp(gif.get()) != GIF_OK) return gif_error(gif->Error);
  if (gif->ImageCount == 0) return "GIF: no image";
  if (gif->SWidth <= 0 || gif->SHeight <= 0) return "GIF: no screen size";
  // Multiplied in 64 bits, since 65535 * 65535 does not fit in 32-bit int. The test precedes the
  // allocation of the screen.
  if (int64_t{gif->SWidth} * gif->SHeight > kMaxImagePixels) return "GIF: too large";
  Rgba screen{gif->SWidth, gif->SHeight, {}};
  screen.pixels.assign(static_cast<size_t>(screen.width) * screen.height * 4, 0);
  Rgba kept;  // the screen before a frame that is to be undone afterwards
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    // A frame without a control extension makes this call fail and leaves the defaults above in
    // place, so the result is not checked.
    DGifSavedExtensionToGCB(gif.get(), i, &control);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (!map) return "GIF: no colour table";
    // The copy has to be taken before drawing, or there would be nothing to go back to.
    if (control.DisposalMode == DISPOSE_PREVIOUS) kept = screen;
    draw_frame(screen, image, map, control.TransparentColor);
    // The callback sees the frame before its disposal, which only affects what the next frame is
    // drawn on. The same screen is reused, so a caller must copy what it wants to keep.
    frame(screen);
    if (control.DisposalMode == DISPOSE_BACKGROUND) clear_area(screen, image.ImageDesc);
    if (control.DisposalMode == DISPOSE_PREVIOUS) screen = kept;
  }
  return "";
}

}  // namespace draw2img
