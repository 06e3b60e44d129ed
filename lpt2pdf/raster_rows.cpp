#include "lpt2pdf/raster_rows.h"

#include <algorithm>

namespace lpt2pdf {
namespace {

// A delta row's command byte: how many bytes replace (less one) in its top three bits, how
// far on they start in the rest; the largest offset is continued in the bytes after it.
constexpr int kDeltaCountShift = 5;
constexpr uint8_t kDeltaOffsetMask = 0x1F;
constexpr uint8_t kDeltaOffsetContinues = 31;
constexpr uint8_t kOffsetByteContinues = 255;
// A packed-bits control byte of -128 stands for nothing.
constexpr int kTiffNothing = -128;

// The commands of an adaptive block, each followed by a two-byte count.
enum class BlockCommand : uint8_t {
  kNone = 0,
  kRunLength = 1,
  kTiff = 2,
  kDeltaRow = 3,
  kEmptyRows = 4,      // the count is of white rows, and no data follows
  kDuplicateRows = 5,  // the count is of repeats of the row before
};
constexpr size_t kBlockEntryHead = 3;

}  // namespace

RasterRows::RasterRows(size_t row_bytes) : row_(row_bytes, 0) {}

void RasterRows::clear_seed() {
  std::ranges::fill(row_, 0);
}

void RasterRows::put(size_t at, uint8_t byte) {
  if (at < row_.size()) row_[at] = byte;
}

void RasterRows::transfer(Compression compression, std::span<const uint8_t> data,
                          const RowSink& sink) {
  if (compression == Compression::kAdaptive) return decode_block(data, sink);
  decode(compression, data);
  sink(row_, 1);
}

void RasterRows::decode(Compression compression, std::span<const uint8_t> data) {
  switch (compression) {
    case Compression::kNone:
      clear_seed();
      std::copy_n(data.begin(), std::min(data.size(), row_.size()), row_.begin());
      break;
    case Compression::kRunLength: decode_run_length(data); break;
    case Compression::kTiff: decode_tiff(data); break;
    case Compression::kDeltaRow: decode_delta_row(data); break;
    case Compression::kAdaptive: break;  // a block holds rows; it is not one itself
  }
}

void RasterRows::decode_run_length(std::span<const uint8_t> data) {
  clear_seed();
  size_t at = 0;
  for (size_t i = 0; i + 1 < data.size() && at < row_.size(); i += 2) {
    const size_t times = std::min<size_t>(data[i] + 1u, row_.size() - at);
    std::fill_n(row_.begin() + static_cast<ptrdiff_t>(at), times, data[i + 1]);
    at += times;
  }
}

void RasterRows::decode_tiff(std::span<const uint8_t> data) {
  clear_seed();
  size_t at = 0;
  size_t i = 0;
  while (i < data.size() && at < row_.size()) {
    const int control = static_cast<int8_t>(data[i++]);
    if (control == kTiffNothing) continue;
    if (control >= 0) {
      const size_t literal = std::min<size_t>(static_cast<size_t>(control) + 1, data.size() - i);
      for (size_t k = 0; k < literal; ++k) put(at++, data[i + k]);
      i += literal;
    } else if (i < data.size()) {
      const size_t times = static_cast<size_t>(1 - control);
      for (size_t k = 0; k < times; ++k) put(at++, data[i]);
      ++i;
    }
  }
}

void RasterRows::decode_delta_row(std::span<const uint8_t> data) {
  size_t at = 0;
  size_t i = 0;
  while (i < data.size()) {
    const uint8_t command = data[i++];
    const size_t count = (command >> kDeltaCountShift) + 1u;
    size_t offset = command & kDeltaOffsetMask;
    if (offset == kDeltaOffsetContinues) {
      uint8_t more = kOffsetByteContinues;
      while (more == kOffsetByteContinues && i < data.size()) {
        more = data[i++];
        offset += more;
      }
    }
    at += offset;
    for (size_t k = 0; k < count && i < data.size(); ++k) put(at++, data[i++]);
  }
}

void RasterRows::decode_block(std::span<const uint8_t> data, const RowSink& sink) {
  size_t i = 0;
  while (i + kBlockEntryHead <= data.size()) {
    const auto command = static_cast<BlockCommand>(data[i]);
    const size_t count = static_cast<size_t>(data[i + 1]) << 8 | data[i + 2];
    i += kBlockEntryHead;
    switch (command) {
      case BlockCommand::kEmptyRows:
        clear_seed();
        if (count > 0) sink(row_, static_cast<int>(count));
        continue;
      case BlockCommand::kDuplicateRows:
        if (count > 0) sink(row_, static_cast<int>(count));
        continue;
      case BlockCommand::kNone:
      case BlockCommand::kRunLength:
      case BlockCommand::kTiff:
      case BlockCommand::kDeltaRow: {
        const size_t length = std::min(count, data.size() - i);
        decode(static_cast<Compression>(command), data.subspan(i, length));
        sink(row_, 1);
        i += length;
        continue;
      }
    }
    return;  // a command the method does not have: the rest of the block cannot be read
  }
}

}  // namespace lpt2pdf
