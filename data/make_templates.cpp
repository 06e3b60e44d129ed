// Writes the converters' template files: ures.bmp, the header and palette of the plotter's
// picture, and ures.wav, the header of the converter's sound file; and the example sound.
// Usage: make_templates DATA_DIR EXAMPLE_DIR
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen/palette.h"
#include "converter/picture_layout.h"
#include "converter/sound_layout.h"

namespace {

class LittleEndian {
 public:
  void tag(std::string_view four_cc) {
    bytes_.insert(bytes_.end(), four_cc.begin(), four_cc.end());
  }
  void u8(uint8_t value) { bytes_.push_back(value); }
  void u16(uint16_t value) {
    u8(value & 0xFF);
    u8(value >> 8);
  }
  void u32(uint32_t value) {
    u16(value & 0xFFFF);
    u16(value >> 16);
  }
  void zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  size_t size() const { return bytes_.size(); }
  bool save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(size()));
    return static_cast<bool>(out);
  }

 private:
  std::vector<uint8_t> bytes_;
};

// The picture: one byte a pixel, bottom row first, each row padded as the plotter writes it.
constexpr uint32_t kPictureWidth = picture_layout::kColumns;
constexpr uint32_t kPictureHeight = picture_layout::kRows;
constexpr uint32_t kRowStride = picture_layout::kRowBytes;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPaletteEntries = 256;
constexpr uint32_t kPixelDataOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteEntries * 4;
static_assert(kPixelDataOffset == picture_layout::kHeaderBytes);
constexpr uint32_t kPixelDataSize = kRowStride * kPictureHeight;
constexpr uint32_t kPictureFileSize = kPixelDataOffset + kPixelDataSize;
constexpr uint16_t kPlanes = 1;
constexpr uint16_t kBitsPerPixel = 8;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch
constexpr uint32_t kAllColoursImportant = 0;

LittleEndian picture_template() {
  LittleEndian b;
  // File header.
  b.tag("BM");
  b.u32(kPictureFileSize);
  b.u16(0);  // reserved
  b.u16(0);  // reserved
  b.u32(kPixelDataOffset);
  // Information header; a positive height puts the first row at the bottom.
  b.u32(kInfoHeaderSize);
  b.u32(kPictureWidth);
  b.u32(kPictureHeight);
  b.u16(kPlanes);
  b.u16(kBitsPerPixel);
  b.u32(kUncompressed);
  b.u32(kPixelDataSize);
  b.u32(kPixelsPerMetre);  // horizontal resolution
  b.u32(kPixelsPerMetre);  // vertical resolution
  b.u32(kPaletteEntries);  // colours used
  b.u32(kAllColoursImportant);
  // Palette: blue, green, red, reserved. Pixel bytes are text colour numbers, so the plotter
  // draws black ink on yellow paper; the entries past the text colours are never drawn.
  for (const con::Rgb& colour : con::kPalette) {
    b.u8(colour.blue);
    b.u8(colour.green);
    b.u8(colour.red);
    b.u8(0);
  }
  b.zeros((kPaletteEntries - con::kPalette.size()) * 4);
  return b;
}

// The sound: 8-bit mono PCM, its data at byte 64 after a padding chunk.
constexpr uint32_t kSampleRate = 11025;
constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 8;
constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr uint32_t kByteRate = kSampleRate * kBlockAlign;
constexpr uint32_t kFormatChunkSize = 16;
constexpr uint32_t kSoundHeaderSize = sound_layout::kHeaderBytes;
constexpr uint32_t kSoundDataSize = sound_layout::kDataBytes;
constexpr uint32_t kChunkHeaderSize = 8;
constexpr uint32_t kRiffPreamble = 12;  // "RIFF", its length, "WAVE"
constexpr uint32_t kPaddingChunkSize =
    kSoundHeaderSize - kRiffPreamble - (kChunkHeaderSize + kFormatChunkSize) - 2 * kChunkHeaderSize;
constexpr uint32_t kRiffLength = kSoundHeaderSize - kChunkHeaderSize + kSoundDataSize;

void sound_header(LittleEndian& b, uint32_t riff_length, uint32_t padding, uint32_t data_size) {
  b.tag("RIFF");
  b.u32(riff_length);  // the bytes that follow this field
  b.tag("WAVE");
  b.tag("fmt ");
  b.u32(kFormatChunkSize);
  b.u16(kPcmFormat);
  b.u16(kChannels);
  b.u32(kSampleRate);
  b.u32(kByteRate);
  b.u16(kBlockAlign);
  b.u16(kBitsPerSample);
  if (padding > 0) {
    b.tag("JUNK");  // the chunk readers skip, here to start the data at byte 64
    b.u32(padding);
    b.zeros(padding);
  }
  b.tag("data");
  b.u32(data_size);
}

LittleEndian sound_template() {
  LittleEndian b;
  sound_header(b, kRiffLength, kPaddingChunkSize, kSoundDataSize);
  return b;
}

// The example for a first try: a plain 44-byte header, then a fading low chord.
constexpr uint32_t kExampleSamples = 5000;
constexpr double kExampleTones[] = {110.0, 165.0, 330.0};
constexpr uint32_t kPlainHeaderSize = 44;

LittleEndian example_sound() {
  LittleEndian b;
  sound_header(b, kPlainHeaderSize - kChunkHeaderSize + kExampleSamples, 0, kExampleSamples);
  for (uint32_t i = 0; i < kExampleSamples; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double sum = 0;
    for (double hz : kExampleTones) sum += std::sin(2 * std::numbers::pi * hz * t);
    double fade = 1.0 - static_cast<double>(i) / kExampleSamples;
    b.u8(static_cast<uint8_t>(std::lround(128 + 120 * fade * sum / std::size(kExampleTones))));
  }
  return b;
}

bool save(const LittleEndian& bytes, const std::string& path) {
  if (bytes.save(path)) return true;
  std::cerr << "cannot write " << path << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_templates DATA_DIR EXAMPLE_DIR\n";
    return 2;
  }
  const std::string data = argv[1], example = argv[2];
  bool ok = save(picture_template(), data + "/ures.bmp") &&
            save(sound_template(), data + "/ures.wav") &&
            save(example_sound(), example + "/hang.wav");
  return ok ? 0 : 1;
}
