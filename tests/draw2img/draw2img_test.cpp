// The built draw2img on real files, its images read back by PIL as any viewer reads them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "drawing/drawing_file.h"
#include "support/fresh_directory.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace draw2img {
namespace {

using con::testing::CommandResult;
using con::testing::read_file;
using con::testing::run_command;
using con::testing::write_file;
using Draw2img = con::testing::InFreshDirectory;

constexpr const char* kProgram = TEXTSUITE_BIN_DIR "/draw2img";
constexpr const char* kPython = "/usr/bin/python3";

// The arguments reach a shell unquoted, so a test can put a redirection in them, as in "-o - >
// big.img".
CommandResult draw2img(const std::string& arguments) {
  return run_command(std::string(kProgram) + " " + arguments);
}

// The cells in memory order are the file's layout: the 24 rows of column 1, then column 2, up to
// 1920 bytes. Blocks joined end to end make a film.
std::string block_bytes(const draw::Canvas& canvas) {
  return std::string(canvas.cells.begin(), canvas.cells.end());
}

// filled(255) doubles as a film's end frame, since its first and its last cell are both 255.
draw::Canvas filled(uint8_t value) {
  draw::Canvas canvas;
  canvas.cells.fill(value);
  return canvas;
}

// The palette as Python sees it, and a check that an image's cells show the colours expected.
constexpr const char* kPythonHelpers = R"(
from PIL import Image
PALETTE = [(0,0,0),(0,0,170),(0,170,0),(0,170,170),(170,0,0),(170,0,170),(170,85,0),
           (170,170,170),(85,85,85),(85,85,255),(85,255,85),(85,255,255),(255,85,85),
           (255,85,255),(255,255,85),(255,255,255)]
def expect_cells(image, colour_of, cell_w=9, cell_h=16):
    image = image.convert("RGB")
    assert image.size == (80 * cell_w, 24 * cell_h), image.size
    pixels = image.load()
    for column in range(80):
        for row in range(24):
            want = PALETTE[colour_of(column, row)]
            for x in range(column * cell_w, (column + 1) * cell_w):
                for y in range(row * cell_h, (row + 1) * cell_h):
                    assert pixels[x, y] == want, (column, row, x, y, pixels[x, y], want)
)";

// Runs the script after the shared helpers; a failed Python assert gives a non-zero exit and so a
// failed expectation. GTEST_SKIP returns from this function alone, so a test that goes on to use
// files the script makes has to look at IsSkipped() after the call.
void expect_python(const std::string& script) {
  if (!std::filesystem::exists(kPython) ||
      std::system((std::string(kPython) + " -c 'import PIL' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "Python's PIL is not installed (Debian package python3-pil, see tools/setup)";
  }
  write_file("check.py", std::string(kPythonHelpers) + script);
  EXPECT_EQ(std::system((std::string(kPython) + " check.py").c_str()), 0)
      << "the Python check failed; its message is above";
}

// Every colour in stripes, cell (1, 1) blinking light red and the last cell blinking white.
draw::Canvas colour_chart() {
  draw::Canvas canvas;
  for (int column = 1; column <= draw::kCanvasColumns; ++column) {
    // Neighbouring cells differ by one both down and across, so an image shifted by a single cell
    // does not match. Cell (1, 2) holds 3.
    for (int row = 1; row <= draw::kCanvasRows; ++row) canvas.at(column, row) = (column + row) % 16;
  }
  // A value above 15 blinks and its low four bits are the colour: 28 gives 12 and 255 gives 15.
  // Without these two lines the corners would hold 2 and 8.
  canvas.at(1, 1) = 16 + 12;
  canvas.at(80, 24) = 255;
  return canvas;
}

TEST_F(Draw2img, APictureIsEveryCellInItsPaletteColourBlinkingOnesShown) {
  write_file("kep.rjz", block_bytes(colour_chart()));
  ASSERT_EQ(draw2img("kep.rjz -o kep.png").exit_code, 0);
  ASSERT_EQ(draw2img("kep.rjz --cell 3x5 -o small.png").exit_code, 0);
  // "-" has no extension to choose the format by, so --format has to name it. Scale 2 doubles the
  // default cell to 18 by 32 pixels.
  ASSERT_EQ(draw2img("kep.rjz --scale 2 --format png -o - > big.img").exit_code, 0);
  // Python counts from 0, so column + row becomes column + row + 2: cell (0, 1) here is (1, 2) in
  // the canvas and both give 3. The corners expect 12 and 15 because a still image shows blinking
  // cells lit.
  expect_python(R"(
def chart(column, row):
    if (column, row) == (0, 0): return 12
    if (column, row) == (79, 23): return 15
    return (column + row + 2) % 16
image = Image.open("kep.png")
assert image.format == "PNG" and image.mode == "P", (image.format, image.mode)
expect_cells(image, chart)
expect_cells(Image.open("small.png"), chart, 3, 5)
expect_cells(Image.open("big.img"), chart, 18, 32)
)");
}

TEST_F(Draw2img, AFilmPlaysFrameByFrameWithDrawsPauses) {
  // A frame, a block skipped for its first cell of 255, a frame with a blinking cell, the end.
  draw::Canvas first = filled(1), skipped = filled(2), third = filled(3);
  // Only the first cell changes: 255 there hides the block, while the last cell stays 2, so the
  // film does not end here and the block's pause still counts.
  skipped.at(1, 1) = 255;
  // 30 is blinking yellow, and (10, 5) counted from 1 is the (9, 4) the script looks at.
  third.at(10, 5) = 16 + 14;
  write_file("film.flm", block_bytes(first) + block_bytes(skipped) + block_bytes(third) +
                             block_bytes(filled(255)));
  ASSERT_EQ(draw2img("film.flm -o film.gif").exit_code, 0);
  // Without blinking the third frame keeps one look for its whole 600 ms, its own 300 and the end
  // frame's 300. --once shows as a GIF with no loop entry, where loop 0 means repeating for ever.
  ASSERT_EQ(draw2img("film.flm --once --no-blink -o once.gif").exit_code, 0);
  expect_python(R"(
def frames(name):
    image = Image.open(name)
    shown = []
    for i in range(image.n_frames):
        image.seek(i)
        shown.append((image.convert("RGB").copy(), image.info["duration"]))
    return image, shown
film, shown = frames("film.gif")
assert film.format == "GIF" and film.info.get("loop") == 0, film.info
# 600 ms of the first (its pause and the skipped block's), then the third: its yellow cell shown
# from 500 to 750 of the film's time, hidden from 750 to 1000, then 1000 to 1200 shown again.
assert [d for _, d in shown] == [600, 150, 250, 200], [d for _, d in shown]
expect_cells(shown[0][0], lambda c, r: 1)
for i, yellow in ((1, 14), (2, 0), (3, 14)):
    expect_cells(shown[i][0], lambda c, r: yellow if (c, r) == (9, 4) else 3)
once, steady = frames("once.gif")
assert "loop" not in once.info, once.info
assert [d for _, d in steady] == [600, 600], [d for _, d in steady]
expect_cells(steady[1][0], lambda c, r: 14 if (c, r) == (9, 4) else 3)
)");
}

TEST_F(Draw2img, OneFrameOfAFilmAsAPicture) {
  write_file("film.flm",
             block_bytes(filled(4)) + block_bytes(filled(5)) + block_bytes(filled(255)));
  ASSERT_EQ(draw2img("film.flm --frame 2 -o two.png").exit_code, 0);
  ASSERT_EQ(draw2img("film.flm -o first.png").exit_code, 0);  // as draw loads a film
  expect_python(R"(
expect_cells(Image.open("two.png"), lambda c, r: 5)
expect_cells(Image.open("first.png"), lambda c, r: 4)
)");
  // The end frame counts too: the file holds three blocks, so 4 is the first number refused. The
  // command line is well formed, hence exit code 1 and not the 2 of a usage error.
  CommandResult r = draw2img("film.flm --frame 4 -o four.png");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "draw2img: nincs ilyen kocka / no such frame: 4, 'film.flm' holds 3\n");
  EXPECT_FALSE(std::filesystem::exists("four.png"));
}

TEST_F(Draw2img, AnImageComesBackAsThePictureItShows) {
  draw::Canvas chart = colour_chart();
  chart.at(1, 1) = 12;  // a picture of the palette's colours: blinking is not an image's
  chart.at(80, 24) = 15;
  write_file("kep.rjz", block_bytes(chart));
  // Python builds these images itself, so the import is checked against something other than
  // draw2img's own output. divmod(i, 24) turns a byte's place into column and row: byte 25 is
  // column 1, row 1, counted from 0.
  expect_python(R"(
chart = open("kep.rjz", "rb").read()
image = Image.new("RGB", (720, 384))
for i, value in enumerate(chart):
    column, row = divmod(i, 24)
    image.paste(PALETTE[value], (column * 9, row * 16, column * 9 + 9, row * 16 + 16))
image.save("kep.png")
image.resize((160, 48), Image.NEAREST).save("small.png")
# A film of two frames, and a picture with transparency laid over black.
frames = [Image.new("P", (80, 24), 9), Image.new("P", (80, 24), 10)]
for frame in frames: frame.putpalette([v for colour in PALETTE for v in colour])
frames[0].save("film.gif", save_all=True, append_images=frames[1:], duration=100)
Image.new("RGBA", (8, 8), (255, 255, 255, 0)).save("clear.png")
)");
  // The skip inside expect_python ended only that call; going on without PIL would import images
  // that were not made.
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_EQ(draw2img("--import kep.png -o back.rjz").exit_code, 0);
  EXPECT_EQ(read_file("back.rjz"), block_bytes(chart));
  // At 160 by 48 a cell is 2 by 2 pixels, so the importer cannot count on cells of 9 by 16.
  ASSERT_EQ(draw2img("--import small.png -o small.rjz").exit_code, 0);
  EXPECT_EQ(read_file("small.rjz"), block_bytes(chart));
  ASSERT_EQ(draw2img("--import film.gif -o film.flm").exit_code, 0);
  EXPECT_EQ(read_file("film.flm"),
            block_bytes(filled(9)) + block_bytes(filled(10)) + block_bytes(filled(255)));
  // The transparent pixels are white underneath, so only laying them over black gives 0 in every
  // cell. The 8 by 8 image still has to fill all 1920 cells.
  ASSERT_EQ(draw2img("--import clear.png -o clear.rjz").exit_code, 0);
  EXPECT_EQ(read_file("clear.rjz"), block_bytes(filled(0)));

  // A film's own GIF, whose later frames hold only the cells they change, comes back whole.
  draw::Canvas second = chart, third = chart;
  second.at(5, 5) = 9;
  third.at(70, 20) = 10;
  const std::string film =
      block_bytes(chart) + block_bytes(second) + block_bytes(third) + block_bytes(filled(255));
  write_file("own.flm", film);
  ASSERT_EQ(draw2img("own.flm -o own.gif").exit_code, 0);
  ASSERT_EQ(draw2img("--import own.gif -o back.flm").exit_code, 0);
  EXPECT_EQ(read_file("back.flm"), film);
}

TEST_F(Draw2img, WhatIsNoDrawingIsRefusedAndNothingIsWritten) {
  write_file("empty", "");
  write_file("long", std::string(1921, '\1'));
  // A whole block, so its length passes; it is refused because an end frame alone leaves nothing
  // to play.
  write_file("hidden.flm", block_bytes(filled(255)));
  write_file("text.txt", "not an image");
  struct Case {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"empty -o out.png",
       "draw2img: 'empty': üres, se kép, se film / empty, neither a picture nor a film\n"},
      {"long -o out.png",
       "draw2img: 'long': se kép, se film / neither a picture nor a film: 1921 bytes, not a "
       "multiple of 1920\n"},
      {"missing -o out.png",
       "draw2img: nem olvasható / cannot read 'missing': No such file or directory\n"},
      {"hidden.flm -o out.gif",
       "draw2img: 'hidden.flm': a filmben nincs kirajzolt kocka / the film shows no frame\n"},
      {"--import text.txt -o out.png",
       "draw2img: 'text.txt': se PNG, se GIF / neither PNG nor GIF\n"},
      {"--import long -o out.png", "draw2img: 'long': se PNG, se GIF / neither PNG nor GIF\n"},
  };
  // The cases share one directory, and the output names are checked after each, so a file left
  // behind is reported at the case that wrote it.
  for (const Case& c : cases) {
    CommandResult r = draw2img(c.arguments);
    EXPECT_EQ(r.exit_code, 1) << c.arguments;
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists("out.png")) << c.arguments;
    EXPECT_FALSE(std::filesystem::exists("out.gif")) << c.arguments;
  }
}

TEST_F(Draw2img, ABadCommandLineIsAUsageError) {
  // A valid picture, so that only the arguments can be wrong: a missing output, an unknown
  // extension, "-" without a format, a cell zero pixels wide, --cell together with --scale, or
  // frame 0 where counting starts at 1.
  write_file("kep.rjz", block_bytes(filled(1)));
  for (const char* arguments :
       {"kep.rjz", "-o out.png", "kep.rjz -o out.jpg", "kep.rjz -o -",
        "kep.rjz --cell 9 -o out.png", "kep.rjz --cell 0x16 -o out.png",
        "kep.rjz --scale 7 -o out.png", "kep.rjz --cell 9x16 --scale 2 -o out.png",
        "kep.rjz --frame 0 -o out.png", "kep.rjz --format jpg -o out.png",
        "--import kep.rjz --once -o out.rjz", "kep.rjz x -o y.png", "kep.rjz --bogus -o out.png",
        "--help kep.rjz", "kep.rjz --version"}) {
    CommandResult r = draw2img(arguments);
    EXPECT_EQ(r.exit_code, 2) << arguments;
    EXPECT_NE(r.err.find("Bővebben / more: draw2img --help\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists("out.png"));
}

// The image is whole or not there: a failed write leaves the old file and no temporary one.
TEST_F(Draw2img, AFailedWriteLeavesWhatWasThere) {
  write_file("kep.rjz", block_bytes(filled(1)));
  // /dev/full opens normally and fails each write for lack of space, so the error comes after the
  // command line and the input have been accepted.
  CommandResult r = draw2img("kep.rjz --format png -o /dev/full");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "draw2img: nem írható / cannot write '/dev/full': No space left on device\n");
  r = draw2img("kep.rjz --format gif -o - > /dev/full");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "draw2img: nem írható / cannot write the standard output: No space left on device\n");

  // A disk that fills, or a close that fails, halfway through: the old picture stays and no
  // temporary file is left beside it.
  write_file("old.png", "old");
  struct Fault {
    const char* call;
    const char* at;  // the first close is the input's
  } faults[] = {{"write", "1"}, {"close", "2"}};
  for (auto [call, at] : faults) {
    std::string settings =
        "LD_PRELOAD=" TEXTSUITE_TEST_BIN_DIR "/libfault_shim.so FAULT_AT=" + std::string(at) +
        " FAULT_CALL=" + call + " FAULT_DIR=" + dir_;
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer refuses to start when a preloaded library comes before its own
    // runtime; this turns that check off.
    settings += " ASAN_OPTIONS=verify_asan_link_order=0";
#endif
    r = run_command(settings + " " + kProgram + " kep.rjz -o old.png");
    EXPECT_EQ(r.exit_code, 1) << call;
    EXPECT_NE(r.err.find("draw2img: nem írható / cannot write 'old.png': "), std::string::npos)
        << r.err;
    EXPECT_EQ(read_file("old.png"), "old");
    // The two entries are kep.rjz and old.png; a third would be a temporary file left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2) << call;
  }
  // Written whole, the new picture takes the old one's place with the mode of a new file.
  ASSERT_EQ(draw2img("kep.rjz -o old.png").exit_code, 0);
  EXPECT_EQ(read_file("old.png").substr(1, 3), "PNG");
  struct stat written {};
  ASSERT_EQ(::stat("old.png", &written), 0);
  // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the file has to be 0644; a temporary file's private 0600 carried over would fail.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(written.st_mode & 0777, 0666 & ~mask);
}

}  // namespace
}  // namespace draw2img
