// The converter, run on memory standard streams in a directory of its own.
#include "bmp2wav/bmp2wav.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/converter_fixture.h"
#include "wav2bmp/wav2bmp.h"

namespace converters::testing {
namespace {

// Checks the picture-to-sound converter by feeding it typed answers and comparing its messages,
// exit code and output file byte for byte. Pictures come either from the opposite converter,
// wav2bmp, for a round trip, or from HandPicture, which places single dots so that the expected
// sample can be worked out by hand. The converter needs the template ures.wav in the test's
// directory, so a test installs it before the run unless its absence or shortness is the point.
// Further tests have Python's wave module read the result and check the lengths stored in the
// templates.
const std::string kPrompts =
    ".BMP file .WAV -vá alakítása\n"
    "Írja be a forrás file nevét! (átalakítandó)\n"
    "Írja be a cél file nevét! (írandó)\n";
const std::string kSearching = "searching file: ures.wav\n";
const std::string kWriting = "writing destination file...\n";

constexpr size_t kHeader = 64;
// The picture holds three bands of 705 samples, 2115 in all; these 1567 bytes fill the sound up to
// 3682. 0x80 is the midpoint of unsigned 8-bit sound, hence silence.
const std::string kSilence(1567, '\x80');

// A picture of the plotter's layout drawn by hand: a background of every non-zero value.
class HandPicture {
 public:
  HandPicture() : bytes_(kPictureReadSize, '\0') {
    // The values cycle through 1 to 255 and skip 0, since a zero byte is what counts as a dot. A
    // reader that took some other value for a dot would find false ones all over.
    for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<char>(1 + i % 255);
  }
  // Band 1 to 3, level 0 to 255, column 1 to 705.
  HandPicture& dot(int band, int level, int column) {
    // Past the 1078 header bytes, each band is a separator row and then 256 level rows, lowest
    // level first. A row takes 708 bytes, 705 columns and 3 of padding. Band 1, level 3, column 1
    // is row 4, so offset 1078 + 4 * 708 = 3910.
    bytes_[1078 + ((band - 1) * 257 + 1 + level) * 708 + column - 1] = '\0';
    return *this;
  }
  HandPicture& zero_at(size_t offset) {
    bytes_[offset] = '\0';
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Without a data folder: only the test's own directory holds templates.
void convert_here() {
  bmp2wav::bmp2wav_main("");
}
void plot_here() {
  wav2bmp::wav2bmp_main("");
}

std::string answers(const std::string& source, const std::string& destination) {
  return source + "\n" + destination + "\n";
}

using Converter = ConverterTest;

TEST_F(Converter, PlottedSoundComesBackExactlyAndPlotsAgainTheSame) {
  std::string sound_header = install_template("ures.wav");
  install_template("ures.bmp");
  std::string samples = random_bytes(kSampleCount, 11);
  // Both extreme values are set at the ends of the sound, and index 705 is the first column of
  // band 2, so a slip at a band's edge would show.
  samples[0] = samples[1] = '\0';
  samples[705] = samples[kSampleCount - 1] = '\xff';
  write_file("eredeti.wav", sound_header + samples + kSilence);

  VirtualRun plot;
  ASSERT_EQ(plot.plain_streams().input("eredeti.wav\nkep.bmp\n0\n").run(plot_here).exit_code, 0);
  VirtualRun convert;
  RunResult r = convert.plain_streams().input(answers("kep.bmp", "vissza.wav")).run(convert_here);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(convert.output(), kPrompts + "\n" + kSearching + kWriting);
  EXPECT_EQ(read_file("vissza.wav"), sound_header + samples + kSilence);

  VirtualRun again;
  ASSERT_EQ(again.plain_streams().input("vissza.wav\nujra.bmp\n0\n").run(plot_here).exit_code, 0);
  // Comparing the second plot with the first also covers the way back: equal sounds must give
  // equal pictures.
  EXPECT_EQ(read_file("ujra.bmp"), read_file("kep.bmp"));
}

TEST_F(Converter, HighestDotOfAColumnIsItsSampleAndNoDotGivesZero) {
  std::string sound_header = install_template("ures.wav");
  HandPicture picture;
  picture.dot(1, 3, 1)
      .dot(1, 200, 1)
      .dot(1, 17, 1)  // several dots: the highest
      .dot(2, 255, 705)
      .dot(3, 0, 9)
      .zero_at(0)                          // header, separator rows and row padding are not read
      .zero_at(1078 + 5)                   // band 1's separator row, column 6
      .zero_at(1078 + 708 + 705)           // padding of band 1's level 0 row
      .zero_at(1078 + 257 * 708 + 12);     // band 2's separator row, column 13
  write_file("kep.bmp", picture.bytes());  // without the final separator row

  VirtualRun run;
  RunResult r = run.plain_streams().input(answers("kep.bmp", "hang.wav")).run(convert_here);

  EXPECT_EQ(r.exit_code, 0);
  std::string samples(kSampleCount, '\0');
  // Band and column give the index (band - 1) * 705 + column - 1, so band 2, column 705 is 1409.
  // The level 0 dot in band 3 gives 0, the same as a column without a dot.
  samples[0] = static_cast<char>(200);
  samples[705 + 704] = static_cast<char>(255);
  std::string sound = read_file("hang.wav");
  ASSERT_EQ(sound.size(), kSoundSize);
  EXPECT_EQ(sound, sound_header + samples + kSilence);
}

TEST_F(Converter, FailuresStopWithTheirErrorAndLeaveWhatWasWritten) {
  const std::string header = read_file(std::string(TEXTSUITE_DATA_DIR) + "/ures.wav");
  const std::string picture = HandPicture().bytes();
  const std::string asked = kPrompts + "\n" + kSearching;
  // The exit code tells the causes apart: 2 for a missing file, 3 for a missing folder, 100 for a
  // file that ends too early. The last field is what the destination must hold afterwards, nullopt
  // meaning that it must not exist. The template is opened before the writing message and copied
  // before the source is read, so a source failure leaves exactly the header and no samples.
  const FailureCase cases[] = {
      {"no template", [] {}, answers("kep.bmp", "hang.wav"), 2, asked, std::nullopt},
      {"short template", [&] { write_file("ures.wav", header.substr(0, kHeader - 1)); },
       answers("kep.bmp", "hang.wav"), 100, asked + kWriting, header.substr(0, kHeader - 1)},
      {"no source", [] { install_template("ures.wav"); }, answers("nincs.bmp", "hang.wav"), 2,
       asked + kWriting, header},
      {"source one byte short",
       [&] {
         install_template("ures.wav");
         write_file("kep.bmp", picture.substr(0, picture.size() - 1));
       },
       answers("kep.bmp", "hang.wav"), 100, asked + kWriting, header},
      {"destination folder missing", [] { install_template("ures.wav"); },
       answers("kep.bmp", "nincs/hang.wav"), 3, asked + kWriting, std::nullopt},
  };
  expect_failures(convert_here, {"ures.wav", "kep.bmp", picture, "hang.wav"}, cases);
}

// Bytes the host will not take are reported, not lost at the end of the run.
// The template's bytes fail before the source is opened: a missing source does not hide it.
TEST_F(Converter, FullDiskStopsWith101Once) {
  install_template("ures.wav");
  write_file("kep.bmp", HandPicture().bytes());
  // /dev/full opens normally and refuses the bytes written to it, so the failure comes from
  // writing and not from opening.
  for (const char* source : {"kep.bmp", "nincs.bmp"}) {
    SCOPED_TRACE(source);
    expect_full_disk_stops_once(convert_here, answers(source, "/dev/full"));
  }
}

TEST_F(Converter, EmptyNamesReadThePictureFromStandardInputAndWriteTheSoundToOutput) {
  std::string header = install_template("ures.wav");
  VirtualRun run;
  RunResult r = run.plain_streams()
                    .input(answers("", "") + HandPicture().dot(3, 77, 705).bytes())
                    .run(convert_here);
  EXPECT_EQ(r.exit_code, 0);
  std::string samples(kSampleCount, '\0');
  // Band 3, column 705 is the very last sample, so a picture cut short on the way in would lose
  // it.
  samples[kSampleCount - 1] = 77;
  EXPECT_EQ(run.output(), kPrompts + "\n" + kSearching + kWriting + header + samples + kSilence);
}

TEST_F(Converter, StandardSoundReaderOpensTheResult) {
  if (std::string missing = python_missing(false); !missing.empty()) GTEST_SKIP() << missing;
  install_template("ures.wav");
  write_file("kep.bmp", HandPicture().dot(1, 255, 1).dot(2, 128, 2).bytes());
  VirtualRun run;
  ASSERT_EQ(run.plain_streams().input(answers("kep.bmp", "hang.wav")).run(convert_here).exit_code,
            0);

  // Asking for 4000 frames, more than there are, shows that the sound data ends at 3682. The dot
  // in band 2, column 2 is frame 705 + 1 = 706.
  int status = run_python(R"(
import wave
with wave.open("hang.wav", "rb") as sound:
    assert sound.getnchannels() == 1, sound.getnchannels()
    assert sound.getsampwidth() == 1, sound.getsampwidth()
    assert sound.getcomptype() == "NONE"
    assert sound.getframerate() == 11025, sound.getframerate()
    assert sound.getnframes() == 3682, sound.getnframes()
    frames = sound.readframes(4000)
assert len(frames) == 3682, len(frames)
assert frames[0] == 255 and frames[706] == 128 and frames[1] == 0, frames[:2]
assert frames[2115:] == bytes([128]) * 1567
)");
  EXPECT_EQ(status, 0) << "the Python check failed; its message is above";
}

// What the readers do not look at: the lengths the templates declare for the whole file.
TEST(Templates, DeclareTheLengthsOfTheFilesMadeOnThem) {
  auto u32_at = [](const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    // Puts a little-endian number together from its highest byte down; the cast keeps bytes above
    // 0x7f from being sign-extended. The bytes 9A 0E 00 00 give 0x0E9A, 3738.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
    return value;
  };
  std::string picture = read_file(std::string(TEXTSUITE_DATA_DIR) + "/ures.bmp");
  ASSERT_EQ(picture.size(), 1078u);
  EXPECT_EQ(picture.substr(0, 2), "BM");
  EXPECT_EQ(u32_at(picture, 2), kPictureSize);
  EXPECT_EQ(u32_at(picture, 10), 1078u);
  std::string sound = read_file(std::string(TEXTSUITE_DATA_DIR) + "/ures.wav");
  ASSERT_EQ(sound.size(), 64u);
  EXPECT_EQ(sound.substr(0, 4), "RIFF");
  // A RIFF length leaves out the first 8 bytes of the file: 64 of header and 3682 of samples make
  // 3746, less 8 is 3738.
  EXPECT_EQ(u32_at(sound, 4), 3738u);
  EXPECT_EQ(sound.substr(56, 4), "data");
  EXPECT_EQ(u32_at(sound, 60), 3682u);
}

// The accented file name has to survive being typed on the terminal and still match the name on
// disk; \r is what the Enter key sends.
TEST_F(Converter, BuiltProgramTalksOnATerminal) {
  install_template("ures.wav");
  write_file("kép.bmp", HandPicture().bytes());
  expect_talks_on_a_terminal(
      "bmp2wav",
      {{"Írja be a forrás file nevét!", "kép.bmp\r"}, {"Írja be a cél file nevét!", "hang.wav\r"}},
      "hang.wav", kSoundSize);
}

}  // namespace
}  // namespace converters::testing
