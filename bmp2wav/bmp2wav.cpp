/*
 * Rebuilds a sound file from a picture. One state object carries the names, files and samples
 * through the steps: ask the names, start the destination from the template, decode the picture,
 * write the samples and a closing silence. The order matters, since the last step writes to a
 * destination that the template step has left open.
 */
#include "bmp2wav/bmp2wav.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/files.h"
#include "converter/converter_steps.h"
#include "converter/picture_layout.h"
#include "converter/sound_layout.h"

namespace bmp2wav {

using namespace con::literals;

namespace {

using namespace picture_layout;

constexpr std::string_view kTemplateName = "ures.wav";

struct Bmp2wavState {
  std::string_view data_folder;
  con::FileName source_name;
  con::FileName destination_name;
  Samples samples{};
  con::ByteFile template_file;
  con::ByteFile source;
  con::ByteFile destination;
};

void ask_names(Bmp2wavState& c) {
  converter::ask_file_names(".BMP file .WAV -vá alakítása"_cp852, c.source_name,
                            c.destination_name);
  con::write_line();
}

void copy_template(Bmp2wavState& c) {
  converter::copy_template(c.template_file, kTemplateName, c.data_folder, c.destination,
                           c.destination_name, sound_layout::kHeaderBytes);
}

void skip_bytes(con::ByteFile& f, int count) {
  for (int i = 0; i < count; ++i) con::read_byte(f);
}

// Levels rise row by row, so a column's last dot, its highest, is the one that stays.
void read_level_row(con::ByteFile& f, Band& band, int level) {
  // A column without ink keeps the 0 that the samples start with; ink at levels 3 and 7 leaves 7,
  // as the later row overwrites.
  for (uint8_t& sample : band) {
    if (con::read_byte(f) == kInk) sample = static_cast<uint8_t>(level);
  }
  // The file is read strictly in sequence, so the padding must be consumed here or the next row
  // would start too early.
  skip_bytes(f, kRowPadding);
}

void read_picture(Bmp2wavState& c) {
  con::assign_file(c.source, c.source_name);
  con::reset_file(c.source);
  // The unqualified name is the picture's header size; the sound's is written with sound_layout.
  skip_bytes(c.source, kHeaderBytes);
  for (Band& band : c.samples) {
    skip_bytes(c.source, kRowBytes);  // the separator row
    for (int level = 0; level < kLevels; ++level) read_level_row(c.source, band, level);
  }
  con::close_file(c.source);
}

void write_sound(Bmp2wavState& c) {
  for (const Band& band : c.samples) {
    for (uint8_t sample : band) con::write_byte(c.destination, sample);
  }
  for (int i = 0; i < sound_layout::kSilenceBytes; ++i)
    con::write_byte(c.destination, sound_layout::kMidLevel);
  con::close_file(c.destination);
}

}  // namespace

void bmp2wav_main(std::string_view data_folder) {
  Bmp2wavState c;
  c.data_folder = data_folder;
  ask_names(c);
  copy_template(c);
  read_picture(c);
  write_sound(c);
}

}  // namespace bmp2wav
