/*
 * Cuts a file's bytes into canvas blocks and joins blocks into bytes again. Blocks follow each
 * other with no header or separator, so the length alone decides whether a file is accepted and
 * how many blocks it holds.
 */
#include "draw2img/drawing.h"

#include <cstring>

namespace draw2img {

std::variant<std::vector<Canvas>, std::string> drawing_of(std::string_view bytes) {
  // Zero is a multiple of the block size, so an empty file would otherwise pass the next test as a
  // drawing without blocks.
  if (bytes.empty())
    return std::string("üres, se kép, se film / empty, neither a picture nor a film");
  if (bytes.size() % draw::kCanvasCells != 0) {
    return "se kép, se film / neither a picture nor a film: " + std::to_string(bytes.size()) +
           " bytes, not a multiple of " + std::to_string(draw::kCanvasCells);
  }
  std::vector<Canvas> blocks(bytes.size() / draw::kCanvasCells);
  for (size_t i = 0; i < blocks.size(); ++i) {
    std::memcpy(blocks[i].cells.data(), bytes.data() + i * draw::kCanvasCells, draw::kCanvasCells);
  }
  return blocks;
}

std::string drawing_bytes(const std::vector<Canvas>& blocks) {
  std::string bytes;
  bytes.reserve(blocks.size() * draw::kCanvasCells);
  for (const Canvas& block : blocks) bytes.append(block.cells.begin(), block.cells.end());
  return bytes;
}

}  // namespace draw2img
