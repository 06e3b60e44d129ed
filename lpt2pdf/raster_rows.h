// Raster rows as a job sends them, in one of the printer's compression methods, made back into
// rows of dots (1 bit a dot, 1 black).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace lpt2pdf {

enum class Compression {
  kNone = 0,
  kRunLength = 1,  // pairs of a repeat count less one and the byte
  kTiff = 2,       // packed bits: literal runs and repeated bytes
  kDeltaRow = 3,   // changes to the row before: the seed row
  kAdaptive = 5,   // a block of rows, each in one of the methods above, or empty, or repeated
};

class RasterRows {
 public:
  // Each row made: the row, and how many times over it stands (an adaptive block may repeat
  // one many times).
  using RowSink = std::function<void(std::span<const uint8_t> row, int times)>;

  // Rows `row_bytes` long: data past the end is dropped, a shorter row is filled up with white
  // (from the seed row for a delta row).
  explicit RasterRows(size_t row_bytes);
  // A transfer of one row's data (of a block of rows for the adaptive method).
  void transfer(Compression compression, std::span<const uint8_t> data, const RowSink& sink);
  // Rows skipped or a new image: the next delta row changes a white row.
  void clear_seed();

 private:
  void decode(Compression compression, std::span<const uint8_t> data);
  void decode_run_length(std::span<const uint8_t> data);
  void decode_tiff(std::span<const uint8_t> data);
  void decode_delta_row(std::span<const uint8_t> data);
  void decode_block(std::span<const uint8_t> data, const RowSink& sink);
  void put(size_t at, uint8_t byte);

  std::vector<uint8_t> row_;  // the row made last: the seed of a delta row
};

}  // namespace lpt2pdf
