// The plotter, run on memory standard streams in a directory of its own.
#include "wav2bmp/wav2bmp.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/converter_fixture.h"

namespace converters::testing {
namespace {

// Answers are not echoed on plain streams, so the prompts stand one after another. The blank line
// after them is left out here: the case whose answer is not a number stops before it and expects
// these lines alone.
const std::string kPrompts =
    ".WAV file .BMP -vé alakítása\n"
    "Írja be a forrás file nevét! (átalakítandó)\n"
    "Írja be a cél file nevét! (írandó)\n"
    "írja be hány byte-ot olvasson előre! (előolvasás)\n";
const std::string kSearching = "searching file: ures.bmp\n";
const std::string kWriting = "writing destination file...\n";

constexpr size_t kHeader = 1078;
// A bitmap row is padded to a multiple of four bytes: 705 columns and 3 bytes of padding.
constexpr size_t kRowBytes = 708;
constexpr size_t kColumns = 705;
constexpr int kRowsPerBand = 257;  // a separator row and 256 level rows

// Checks every byte after the header against the plot of `samples` (2,115 bytes, band by band).
void expect_plot_of(const std::string& picture, std::string_view samples) {
  // Both sizes are settled first, since the loop indexes both strings by position. A failed ASSERT
  // leaves only this function; the calling test goes on.
  ASSERT_EQ(picture.size(), kPictureSize);
  ASSERT_EQ(samples.size(), kSampleCount);
  int wrong = 0;
  for (size_t offset = kHeader; offset < picture.size(); ++offset) {
    // Rows are taken in file order. Byte 183,747 is 182,669 past the header: row 258, column 5,
    // which is band 1 (counted from 0), level 0, and is compared with sample 1 * 705 + 5 = 710.
    size_t row = (offset - kHeader) / kRowBytes;
    size_t column = (offset - kHeader) % kRowBytes;
    uint8_t expected = 0;  // separator rows and the three padding bytes
    if (row % kRowsPerBand != 0 && column < kColumns) {
      size_t band = row / kRowsPerBand;
      int level = static_cast<int>(row % kRowsPerBand) - 1;
      // Colour 0 is the dot and 14 the ground; in each column of a band one level row out of 256
      // holds the dot.
      expected = static_cast<uint8_t>(samples[band * kColumns + column]) == level ? 0 : 14;
    }
    // The increment comes before the comparison with 3, so three wrong bytes are described but all
    // are counted.
    if (static_cast<uint8_t>(picture[offset]) != expected && ++wrong <= 3) {
      ADD_FAILURE() << "byte " << offset << " (row " << row << ", column " << column << ") is "
                    << int(static_cast<uint8_t>(picture[offset])) << ", not " << int(expected);
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Without a data folder: only the test's own directory holds templates.
void plot_here() {
  wav2bmp::wav2bmp_main("");
}

std::string answers(const std::string& source, const std::string& destination,
                    const std::string& pre_read) {
  return source + "\n" + destination + "\n" + pre_read + "\n";
}

using Plotter = ConverterTest;

TEST_F(Plotter, DrawsEachSampleOnItsLevelRowAfterTheTemplate) {
  std::string header = install_template("ures.bmp");
  std::string samples = random_bytes(kSampleCount, 1);
  // Level 0 opens bands 1 and 3 (samples 0 and 1,410) and level 255 closes them (704 and 2,114),
  // so a dot off by one row would fall on a separator.
  samples[0] = samples[kColumns * 2] = '\0';  // the edges, at band starts and ends
  samples[kColumns - 1] = samples[kSampleCount - 1] = '\xff';
  // Pre-read 0 still skips 64 bytes, so the file is 64 + 2,115 = 2,179 long and its last byte is
  // the last sample.
  write_file("hang.wav", random_bytes(64, 2) + samples);  // exactly enough bytes

  VirtualRun run;
  RunResult r = run.plain_streams().input(answers("hang.wav", "hang.bmp", "0")).run(plot_here);

  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(run.output(), kPrompts + "\n" + kSearching + kWriting);
  std::string picture = read_file("hang.bmp");
  EXPECT_EQ(picture.substr(0, kHeader), header);
  expect_plot_of(picture, samples);
}

// Two names the code page spells alike ("??????") stay the two files the user named.
TEST_F(Plotter, TwoNamesSpelledAlikeInTheCodePageAreTwoFiles) {
  install_template("ures.bmp");
  const std::string samples = random_bytes(kSampleCount, 5);
  write_file("запись", random_bytes(64, 6) + samples);
  VirtualRun run;
  RunResult r = run.plain_streams().input(answers("запись", "график", "0")).run(plot_here);
  EXPECT_EQ(r.exit_code, 0) << run.output();
  expect_plot_of(read_file("график"), samples);
  EXPECT_EQ(read_file("запись").size(), 64 + kSampleCount) << "the source was not written";
}

// The number of bytes skipped is the answer plus 64, held in a signed 16-bit integer, and a
// negative sum skips nothing: -1000 gives -936, and 32767 gives 32,831, which wraps to -32,705.
TEST_F(Plotter, PreReadSkipsItsSumWithSixtyFourInSixteenBits) {
  install_template("ures.bmp");
  // Long enough for the largest skip, 32,767 bytes, to leave exactly one plot.
  const std::string source = random_bytes(32767 + kSampleCount, 3);
  write_file("hang.wav", source);
  struct Case {
    const char* pre_read;
    size_t skipped;
  } cases[] = {
      {"0", 64},    {"-64", 0}, {"-1000", 0},
      {"-63", 1},   {"-1", 63}, {"32703", 32767},  // the largest skip
      {"32704", 0},                                // 32768 wraps to -32768
      {"32767", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pre_read);
    VirtualRun run;
    RunResult r =
        run.plain_streams().input(answers("hang.wav", "hang.bmp", c.pre_read)).run(plot_here);
    EXPECT_EQ(r.exit_code, 0);
    expect_plot_of(read_file("hang.bmp"), std::string_view(source).substr(c.skipped, kSampleCount));
  }
}

TEST_F(Plotter, FailuresStopWithTheirErrorAndLeaveWhatWasWritten) {
  const std::string samples = random_bytes(64 + kSampleCount, 4);
  const std::string header = read_file(std::string(TEXTSUITE_DATA_DIR) + "/ures.bmp");
  const std::string asked = kPrompts + "\n" + kSearching;
  // The cases show the order of the work: the number is read before the template is looked for,
  // the template is opened before the destination, and the header is written before the source is
  // opened. So a missing source leaves a file with the header alone, and a missing template leaves
  // none.
  const FailureCase cases[] = {
      {"no template", [] {}, answers("hang.wav", "hang.bmp", "0"), 2, asked, std::nullopt},
      {"short template", [&] { write_file("ures.bmp", header.substr(0, kHeader - 1)); },
       answers("hang.wav", "hang.bmp", "0"), 100, asked + kWriting, header.substr(0, kHeader - 1)},
      {"no source", [] { install_template("ures.bmp"); }, answers("nincs.wav", "hang.bmp", "0"), 2,
       asked + kWriting, header},
      {"source one byte short",
       [&] {
         install_template("ures.bmp");
         write_file("rovid.wav", samples.substr(0, samples.size() - 1));
       },
       answers("rovid.wav", "hang.bmp", "0"), 100, asked + kWriting, header},
      {"pre_read not a number", [] { install_template("ures.bmp"); },
       answers("hang.wav", "hang.bmp", "sok"), 106, kPrompts, std::nullopt},
      {"destination folder missing", [] { install_template("ures.bmp"); },
       answers("hang.wav", "nincs/hang.bmp", "0"), 3, asked + kWriting, std::nullopt},
  };
  expect_failures(plot_here, {"ures.bmp", "hang.wav", samples, "hang.bmp"}, cases);
}

// The data folder serves only when the current one lacks the template; when both lack it, the
// stop is the current folder's error 2.
TEST_F(Plotter, TemplateComesFromTheCurrentFolderElseTheDataFolder) {
  con::testing::FreshDirectory data;
  // Each template is one repeated letter, so the picture's first bytes tell which folder it came
  // from; the program copies them without asking for a real bitmap header.
  const std::string own(kHeader, 'T'), installed(kHeader, 'D');
  write_file("hang.wav", random_bytes(64 + kSampleCount, 9));
  struct Case {
    const char* name;
    bool own_template;
    bool installed_template;
    int code;
    std::string header;
  } cases[] = {
      {"both", true, true, 0, own},
      {"data folder only", false, true, 0, installed},
      {"neither", false, false, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share both folders, so each begins by removing what the one before left; remove()
    // of a file that is not there is no error.
    std::filesystem::remove("ures.bmp");
    std::filesystem::remove(data.path() + "/ures.bmp");
    std::filesystem::remove("hang.bmp");
    if (c.own_template) write_file("ures.bmp", own);
    if (c.installed_template) write_file(data.path() + "/ures.bmp", installed);
    VirtualRun run;
    RunResult r = run.plain_streams().input(answers("hang.wav", "hang.bmp", "0")).run([&] {
      wav2bmp::wav2bmp_main(data.path());
    });
    EXPECT_EQ(r.exit_code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(run.output(), kPrompts + "\n" + kSearching + kWriting);
      EXPECT_EQ(read_file("hang.bmp").substr(0, kHeader), c.header);
    } else {
      expect_stopped_after(run.output(), kPrompts + "\n" + kSearching, 2);
    }
  }
}

// Bytes the host will not take are reported, not lost at the end of the run; the template's
// bytes fail before the source is opened, so a missing source does not hide the full disk.
TEST_F(Plotter, FullDiskStopsWith101Once) {
  install_template("ures.bmp");
  write_file("hang.wav", random_bytes(64 + kSampleCount, 8));
  for (const char* source : {"hang.wav", "nincs.wav"}) {
    SCOPED_TRACE(source);
    // /dev/full opens like a file but refuses every write for want of space, so the error comes
    // from the writing, not from the opening.
    expect_full_disk_stops_once(plot_here, answers(source, "/dev/full", "0"));
  }
}

// Names in letters the code page lacks open and create exactly the files they name.
TEST_F(Plotter, NamesInAnyScriptNameTheirOwnFiles) {
  install_template("ures.bmp");
  const std::string samples = random_bytes(64 + kSampleCount, 9);
  write_file("señal.wav", samples);
  write_file("se?al.wav", random_bytes(64 + kSampleCount, 10));  // what "?" would have opened
  VirtualRun run;
  RunResult r = run.plain_streams().input(answers("señal.wav", "图.bmp", "0")).run(plot_here);
  EXPECT_EQ(r.exit_code, 0);
  expect_plot_of(read_file("图.bmp"), std::string_view(samples).substr(64, kSampleCount));
  EXPECT_FALSE(std::filesystem::exists("?.bmp"));
}

// With both names empty, one input holds the answers and, right after the last newline, the sound.
// The answer -64 brings the skip to 0; with 0 the program would drop the first 64 samples and run
// short.
TEST_F(Plotter, EmptyNamesReadTheSoundFromStandardInputAndWriteThePictureToOutput) {
  std::string header = install_template("ures.bmp");
  std::string samples = random_bytes(kSampleCount, 5);
  VirtualRun run;
  RunResult r = run.plain_streams().input(answers("", "", "-64") + samples).run(plot_here);
  EXPECT_EQ(r.exit_code, 0);
  std::string said = kPrompts + "\n" + kSearching + kWriting;
  std::string output = run.output();
  ASSERT_EQ(output.size(), said.size() + kPictureSize);
  EXPECT_EQ(output.substr(0, said.size()), said);
  EXPECT_EQ(output.substr(said.size(), kHeader), header);
  expect_plot_of(output.substr(said.size()), samples);
}

// PIL reads the picture at its size, bottom row first: band 1 at the foot, level 0 lowest,
// dots in a dark colour on a light ground.
TEST_F(Plotter, StandardImageReaderSeesTheBandsFromTheBottom) {
  if (std::string missing = python_missing(true); !missing.empty()) GTEST_SKIP() << missing;
  install_template("ures.bmp");
  std::string samples = random_bytes(kSampleCount, 6);
  write_file("samples.raw", samples);
  write_file("hang.wav", std::string(64, '\0') + samples);
  VirtualRun run;
  ASSERT_EQ(
      run.plain_streams().input(answers("hang.wav", "hang.bmp", "0")).run(plot_here).exit_code, 0);

  // PIL counts y from the top, so file row r is y = 771 - r: level 0 of the first band is at y =
  // 770, its level 255 at 515. The palette has three bytes a colour, so entries 42 to 44 are
  // colour 14, the ground. The separators looked at are y = 0, 514 and 771.
  int status = run_python(R"(
import sys
from PIL import Image
image = Image.open("hang.bmp")
image.load()
assert image.size == (705, 772) and image.mode == "P", (image.size, image.mode)
palette = image.getpalette()
dot, ground = sum(palette[0:3]), sum(palette[42:45])
assert dot < 200 and ground > 500, (palette[0:3], palette[42:45])
samples = open("samples.raw", "rb").read()
pixels = image.load()
for band in range(3):
    for column in range(705):
        level_zero_y = 771 - (band * 257 + 1)
        dots = [level for level in range(256) if pixels[column, level_zero_y - level] == 0]
        want = samples[band * 705 + column]
        assert dots == [want], (band, column, dots, want)
for y in (0, 771 - 257, 771):
    assert all(pixels[x, y] == 0 for x in range(705)), y
)");
  EXPECT_EQ(status, 0) << "the Python check failed; its message is above";
}

TEST_F(Plotter, BuiltProgramTalksOnATerminal) {
  install_template("ures.bmp");
  // The answer 100 skips 164 bytes and the plot takes 2,115, which makes 2,279, so 3,000 are
  // enough. The blanks typed before the number must not spoil it.
  write_file("hang.wav", random_bytes(3000, 7));
  expect_talks_on_a_terminal("wav2bmp",
                             {{"Írja be a forrás file nevét!", "hang.wav\r"},
                              {"Írja be a cél file nevét!", "kép.bmp\r"},
                              {"előolvasás", "  100\r"}},
                             "kép.bmp", kPictureSize);
}

}  // namespace
}  // namespace converters::testing
