/*
 * Draws sound samples as dots on a BMP whose header comes from a template. The steps share one
 * Plotter and run in a fixed order: the answers are read, the header is copied, all samples are
 * loaded, then the rows are written. The destination stays open from the header copy to the last
 * row, so the rows land directly behind the header.
 */
#include "wav2bmp/wav2bmp.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/files.h"
#include "converter/converter_steps.h"
#include "converter/picture_layout.h"
#include "converter/sound_layout.h"

namespace wav2bmp {

using namespace con::literals;

namespace {

using namespace picture_layout;

constexpr std::string_view kTemplateName = "ures.bmp";

struct Plotter {
  std::string_view data_folder;
  con::FileName source_name;
  con::FileName destination_name;
  int16_t pre_read = 0;
  Samples samples{};
  con::ByteFile template_file;
  con::ByteFile source;
  con::ByteFile destination;
};

void ask_names(Plotter& p) {
  converter::ask_file_names(".WAV file .BMP -vé alakítása"_cp852, p.source_name,
                            p.destination_name);
  converter::say("írja be hány byte-ot olvasson előre! (előolvasás)"_cp852);
  p.pre_read = con::read_int();
  con::write_line();
}

void copy_template(Plotter& p) {
  converter::copy_template(p.template_file, kTemplateName, p.data_folder, p.destination,
                           p.destination_name, kHeaderBytes);
}

// Reading and dropping bytes moves the source forward: with the 64 header bytes, an answer of 36
// skips 100.
void skip_pre_read(Plotter& p) {
  // The sound's header is skipped on top of `pre_read`, the sum taken in 16 bits: past 32767 it
  // wraps negative and nothing is skipped.
  const auto skip = static_cast<int16_t>(p.pre_read + sound_layout::kHeaderBytes);
  for (int i = 0; i < skip; ++i) con::read_byte(p.source);
}

void read_samples(Plotter& p) {
  con::assign_file(p.source, p.source_name);
  con::reset_file(p.source);
  skip_pre_read(p);
  for (Band& band : p.samples) {
    for (uint8_t& sample : band) sample = con::read_byte(p.source);
  }
  con::close_file(p.source);
}

void write_separator_row(con::ByteFile& f) {
  for (int i = 0; i < kRowBytes; ++i) con::write_byte(f, kInk);
}

// A sample of 5 inks its column only in the row of level 5.
void write_level_row(con::ByteFile& f, const Band& band, int level) {
  for (uint8_t sample : band) con::write_byte(f, sample == level ? kInk : kPaper);
  for (int i = 0; i < kRowPadding; ++i) con::write_byte(f, kInk);
}

// The copied header already fixes the height, so the rows written here, kLevels for each band plus
// four separators, must match the template. Level 0 goes first, which a BMP of positive height
// shows lowest.
void write_picture(Plotter& p) {
  for (const Band& band : p.samples) {
    write_separator_row(p.destination);
    for (int level = 0; level < kLevels; ++level) write_level_row(p.destination, band, level);
  }
  write_separator_row(p.destination);
  con::close_file(p.destination);
}

}  // namespace

void wav2bmp_main(std::string_view data_folder) {
  Plotter p;
  p.data_folder = data_folder;
  ask_names(p);
  copy_template(p);
  read_samples(p);
  write_picture(p);
}

}  // namespace wav2bmp
