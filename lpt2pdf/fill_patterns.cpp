/*
 * Makes one-bit fill tiles, either from a hatch number or from the bytes of a pattern. The six
 * hatches are worked out dot by dot in hatched() and stored as 16 by 16 tiles, which cross_hatch()
 * builds at its first call and shares from then on. downloaded_pattern() checks the header and the
 * length of the rows before it copies them, so its tile does not depend on the caller's buffer.
 * Both return null for what they cannot supply.
 */
#include "lpt2pdf/fill_patterns.h"

#include <array>

namespace lpt2pdf {
namespace {

constexpr int kPrinterDpi = 300;
// A cross-hatch repeats every 16 dots, its lines two dots wide.
constexpr int kHatchPeriod = 16;
constexpr int kHatchLine = 2;
constexpr int kHatchPatterns = 6;

enum class Hatch { kHorizontal = 1, kVertical, kRising, kFalling, kSquareGrid, kDiagonalGrid };

bool hatched(Hatch hatch, int x, int y) {
  const auto on_line = [](int at) { return at % kHatchPeriod < kHatchLine; };
  switch (hatch) {
    case Hatch::kHorizontal: return on_line(y);
    case Hatch::kVertical: return on_line(x);
    case Hatch::kRising: return on_line(x + y);  // y grows down the sheet
    // Without the added period x - y could be negative, and a negative remainder is below 2, so it
    // would count as on the line. At x 0, y 5 the sum is 11, off the line; at x 4, y 3 it is 17,
    // remainder 1, on it.
    case Hatch::kFalling: return on_line(x - y + kHatchPeriod);
    case Hatch::kSquareGrid: return on_line(x) || on_line(y);
    case Hatch::kDiagonalGrid: return on_line(x + y) || on_line(x - y + kHatchPeriod);
  }
  return false;
}

std::shared_ptr<const Tile> hatch_tile(Hatch hatch) {
  auto tile = std::make_shared<Tile>();
  tile->dpi = kPrinterDpi;
  tile->width = tile->height = kHatchPeriod;
  const int row_bytes = kHatchPeriod / 8;
  tile->rows.assign(static_cast<size_t>(row_bytes) * kHatchPeriod, 0);
  for (int y = 0; y < kHatchPeriod; ++y) {
    for (int x = 0; x < kHatchPeriod; ++x) {
      if (hatched(hatch, x, y)) {
        // The leftmost dot is the highest bit of its byte: x 10 sets 0x20 in the second byte of
        // the row.
        tile->rows[static_cast<size_t>(y) * row_bytes + static_cast<size_t>(x / 8)] |=
            static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return tile;
}

// The header of a pattern sent down: its format, a continuation byte, the bits a dot, a
// reserved byte, the height and width in dots; the resolution format adds two resolutions.
constexpr size_t kHeaderSize = 8;
constexpr size_t kResolutionHeaderSize = 12;
constexpr uint8_t kPlainFormat = 0;
constexpr uint8_t kResolutionFormat = 20;
constexpr uint8_t kOneBitADot = 1;

int word_at(std::span<const uint8_t> data, size_t at) {
  return data[at] << 8 | data[at + 1];
}

}  // namespace

std::shared_ptr<const Tile> cross_hatch(int number) {
  static const std::array<std::shared_ptr<const Tile>, kHatchPatterns> kTiles = [] {
    std::array<std::shared_ptr<const Tile>, kHatchPatterns> tiles;
    for (int i = 0; i < kHatchPatterns; ++i) tiles[i] = hatch_tile(static_cast<Hatch>(i + 1));
    return tiles;
  }();
  if (number < 1 || number > kHatchPatterns) return nullptr;
  return kTiles[static_cast<size_t>(number - 1)];
}

std::shared_ptr<const Tile> downloaded_pattern(std::span<const uint8_t> data) {
  if (data.size() < kHeaderSize || data[2] != kOneBitADot) return nullptr;
  const uint8_t format = data[0];
  if (format != kPlainFormat && format != kResolutionFormat) return nullptr;
  const size_t header = format == kResolutionFormat ? kResolutionHeaderSize : kHeaderSize;
  if (data.size() < header) return nullptr;
  auto tile = std::make_shared<Tile>();
  tile->height = word_at(data, 4);
  tile->width = word_at(data, 6);
  tile->dpi = format == kResolutionFormat ? word_at(data, 8) : kPrinterDpi;
  // Rows are padded to whole bytes: a width of 17 dots takes 3.
  const size_t row_bytes = (static_cast<size_t>(tile->width) + 7) / 8;
  const size_t size = row_bytes * static_cast<size_t>(tile->height);
  // The header was found whole above, so this subtraction cannot wrap. Bytes after the last row
  // are ignored.
  if (tile->width == 0 || tile->height == 0 || tile->dpi == 0 || data.size() - header < size) {
    return nullptr;
  }
  tile->rows.assign(data.begin() + static_cast<std::ptrdiff_t>(header),
                    data.begin() + static_cast<std::ptrdiff_t>(header + size));
  return tile;
}

}  // namespace lpt2pdf
