// Films: making one frame by frame, its file block by block, and playing it with its pauses.
#include "draw_fixture.h"

namespace draw::testing {
namespace {

const std::string kEndFrame(kCanvasCells, '\xff');

// From the title through the main menu to the film menu.
const std::string kToFilmMenu = "x\r6";

std::string make_as(std::string_view name) {
  return "2" + std::string(name) + "\r";
}
std::string play(std::string_view name) {
  return "1" + std::string(name) + "\r";
}

// A block of one colour everywhere, with its first and last cells given.
std::string block(uint8_t colour, uint8_t first, uint8_t last) {
  std::string bytes(kCanvasCells, static_cast<char>(colour));
  bytes.front() = static_cast<char>(first);
  bytes.back() = static_cast<char>(last);
  return bytes;
}
std::string block(uint8_t colour) {
  return block(colour, colour, colour);
}

// What a recorded screen shows: the film menu, the file-name prompt, or a frame's colour (that
// of cell (40, 12)).
constexpr int kFilmMenu = -1;
constexpr int kPrompt = -2;

int shown(const con::Screen& screen) {
  if (screen.at(10, 10).code == '1' && screen.at(13, 10).code == 'F') return kFilmMenu;
  if (screen.at(10, 11).code == '>' && screen.at(11, 11).code == '>') return kPrompt;
  return screen.at(40, 12).attr & 0x0F;
}

struct Shown {
  int64_t at_ms;
  int what;
  bool operator==(const Shown&) const = default;
  friend void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{" << s.at_ms << ", " << s.what << "}";
  }
};

// Play starts at this moment, so that the screens before it are told apart.
constexpr int64_t kPlayStartMs = 1000;
constexpr int64_t kAfterPlayMs = 100000;

// The screens shown from the start of play, at times counted from it.
std::vector<Shown> shown_from_play_start(const VirtualRun& run) {
  std::vector<Shown> seen;
  for (const auto& frame : run.frames()) {
    if (frame.at_ms >= kPlayStartMs)
      seen.push_back({frame.at_ms - kPlayStartMs, shown(frame.screen)});
  }
  return seen;
}

TEST_F(DrawTest, FilmMenuAndFrameMenuShowTheirTexts) {
  VirtualRun run;
  keys(run, kToFilmMenu);
  EXPECT_TRUE(run.run(draw_main).stalled);
  EXPECT_EQ(run.text_at(10, 10, 16), "1: FILM VETÍTÉSE");
  EXPECT_EQ(run.text_at(10, 11, 20), "2: ÚJ FILM KÉSZÍTÉSE");
  EXPECT_EQ(run.text_at(10, 12, 21), "3: RÉGI FILM JAVÍTÁSA");
  EXPECT_EQ(run.text_at(10, 13, 10), "4: KILÉPÉS");
  EXPECT_EQ(run.row_text(9), std::string(80, ' '));
  EXPECT_EQ(run.attr_at(10, 10), kWhiteOnBlack);

  VirtualRun frame;
  keys(frame, kToFilmMenu + make_as("f.flm") + "\r");
  EXPECT_TRUE(frame.run(draw_main).stalled);
  EXPECT_EQ(frame.text_at(10, 10, 37), "1: FILMKOCKA MENTÉSE, KÖVETKEZŐ KOCKA");
  EXPECT_EQ(frame.text_at(10, 11, 18), "2: FILMKOCKÁT ÚJRA");
  EXPECT_EQ(frame.text_at(10, 12, 12), "3: BEFEJEZÉS");
}

TEST_F(DrawTest, MenusOfFilmsWaitForTheirDigitsAndItemsThreeAndFourEnd) {
  struct Case {
    std::string keys;
    int exit_code;
    bool stalled;
  };
  const Case cases[] = {
      {kToFilmMenu + "\r\x1b"
                     "a056^3",
       0, false},
      {kToFilmMenu + "\r\x1b"
                     "a056^4",
       0, false},
      {kToFilmMenu + make_as("f.flm") +
           "\r\r\x1b"
           "a04^",
       -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    VirtualRun run;
    keys(run, c.keys);
    RunResult r = run.run(draw_main);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.stalled, c.stalled);
  }
}

// Each block stays for its pause of 300 ms; a block whose first cell is 255 is not drawn, one
// whose last cell is 255 ends the film. A film that ends without such a block plays its whole
// blocks and goes back to the menu as well: a partial block at the end is not drawn.
TEST_F(DrawTest, PlayShowsEachBlockForItsPause) {
  struct Case {
    const char* what;
    std::string film;
    std::vector<Shown> shown;
  };
  const std::string hidden = block(2, 255, 2);
  const Case cases[] = {
      {"frames, a hidden block and the end frame",
       block(1) + hidden + block(3) + kEndFrame + block(4),
       {{0, 1}, {600, 3}, {1200, kFilmMenu}}},
      {"the end frame alone leaves the prompt standing",
       kEndFrame,
       {{0, kPrompt}, {300, kFilmMenu}}},
      {"a hidden first block leaves the prompt standing",
       hidden + block(3) + kEndFrame,
       {{0, kPrompt}, {300, 3}, {900, kFilmMenu}}},
      {"a drawn block with a last cell of 255 ends the film",
       block(1) + block(5, 5, 255) + block(3),
       {{0, 1}, {300, 5}, {600, kFilmMenu}}},
      {"a film without its end frame", block(1) + block(3), {{0, 1}, {300, 3}, {600, kFilmMenu}}},
      {"a partial block at the end",
       block(1) + std::string(100, '\x06'),
       {{0, 1}, {300, kFilmMenu}}},
      {"a picture file", block(1), {{0, 1}, {300, kFilmMenu}}},
      {"an empty file", "", {{0, kFilmMenu}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("film.flm", c.film);
    VirtualRun run;
    keys(run, kToFilmMenu);
    keys(run.at(kPlayStartMs), play("film.flm"));
    keys(run.at(kAfterPlayMs), "4");
    run.record_frames();
    EXPECT_EQ(run.run(draw_main).exit_code, 0);
    EXPECT_EQ(shown_from_play_start(run), c.shown);
  }
}

TEST_F(DrawTest, PlayEndsWithTheFilmClosedAndTheFilmMenuNext) {
  for (const std::string& film :
       {block(1) + kEndFrame, block(1) + block(1, 1, 255) + "xx", block(1) + "x"}) {
    write_file("film.flm", film);
    bool open_after = true;
    View view_after = View::frame_menu;
    VirtualRun run;
    keys(run, "film.flm\r");
    EXPECT_EQ(run.run([&] {
                   DrawState d;
                   show_film(d);
                   open_after = d.drawing_file.open;
                   view_after = d.view;
                 })
                  .exit_code,
              0);
    EXPECT_FALSE(open_after);
    EXPECT_EQ(view_after, View::film_menu);
  }
}

TEST_F(DrawTest, KeyTypedDuringPlayIsTheFilmMenusChoice) {
  write_file("film.flm", block(1) + block(3) + kEndFrame);
  VirtualRun run;
  keys(run, kToFilmMenu + play("film.flm"));
  keys(run.at(100), "x4");
  EXPECT_EQ(run.run(draw_main).exit_code, 0);
  EXPECT_EQ(run.now_ms(), 900);  // the end frame's pause is over: the menu is shown, then left
  EXPECT_EQ(run.text_at(10, 13, 10), "4: KILÉPÉS");
}

TEST_F(DrawTest, PlayingAMissingFilmStopsWithError2) {
  VirtualRun run;
  keys(run, kToFilmMenu + play("missing.flm"));
  EXPECT_EQ(run.run(draw_main).exit_code, 2);
}

// Frame 1 saved; frame 2 changed and started over, then saved; frame 3 saved unchanged with the
// pen lifted; frame 4 painted by the reset pen and saved; frame 5 dropped by the end.
TEST_F(DrawTest, FilmIsMadeFrameByFrameAndEndsWithItsEndFrame) {
  VirtualRun run;
  keys(run,
       kToFilmMenu + make_as("film.flm") + ">\r1" + "s\r2" + "_\r1" + "0\r1" + "s\r1" + "a\r3");
  EXPECT_TRUE(run.run(draw_main).stalled);
  EXPECT_EQ(run.text_at(10, 10, 16), "1: FILM VETÍTÉSE");
  const std::string first = picture({{10, 10, 15}, {11, 10, 15}});
  const std::string second = picture({{10, 10, 15}, {10, 11, 15}});
  const std::string fourth = picture({{10, 10, 1}, {10, 11, 15}});
  EXPECT_EQ(differences(read_file("film.flm"), first + second + second + fourth + kEndFrame), "");
}

TEST_F(DrawTest, NextFrameStartsAsACopyWithThePenReset) {
  VirtualRun run;
  keys(run, kToFilmMenu + make_as("film.flm") + ">>s_\r1");
  EXPECT_TRUE(run.run(draw_main).stalled);
  EXPECT_EQ(run.text_at(10, 10, 3), "███");
  EXPECT_EQ(run.attr_at(10, 10), kWhiteOnBlack);  // the start mark over the copied cell
  EXPECT_EQ(run.attr_at(11, 10), kWhiteOnBlack);
  EXPECT_EQ(run.attr_at(12, 10), 0x01);
  EXPECT_EQ(run.attr_at(12, 11), 0x01);
  EXPECT_EQ(run.row_text(25), std::string(80, ' '));
}

TEST_F(DrawTest, FinishingAtOnceWritesTheEndFrameAlone) {
  VirtualRun run;
  keys(run, kToFilmMenu + make_as("film.flm") + "\r3");
  EXPECT_TRUE(run.run(draw_main).stalled);
  EXPECT_EQ(read_file("film.flm"), kEndFrame);
}

TEST_F(DrawTest, EscapeWhileMakingAFilmKeepsTheSavedFrames) {
  VirtualRun run;
  keys(run, kToFilmMenu + make_as("film.flm") + "a\r1" + ">\x1b");
  EXPECT_EQ(run.run(draw_main).exit_code, 0);
  EXPECT_EQ(differences(read_file("film.flm"), picture({{10, 10, 15}})), "");
}

TEST_F(DrawTest, MakingAFilmInAMissingDirectoryStopsWithError3) {
  VirtualRun run;
  keys(run, kToFilmMenu + make_as("nowhere/film.flm"));
  EXPECT_EQ(run.run(draw_main).exit_code, 3);
}

// A full disk stops at frame item 1, with the write's own call, before the next frame can be
// edited: the keys after it are never read.
TEST_F(DrawTest, AFullDiskStopsAtFrameItemOneOnce) {
  VirtualRun run;
  keys(run, kToFilmMenu + make_as("/dev/full") + "a\r1" + "\r3");
  RunResult r = run.run(draw_main);
  EXPECT_EQ(r.exit_code, 101);
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += run.row_text(row);
  const std::string message = "Runtime error 101 at 0000:0013.";
  ASSERT_NE(screen.find(message), std::string::npos) << screen;
  EXPECT_EQ(screen.find(message), screen.rfind(message)) << "shown once";
  EXPECT_NE(screen.find("1: FILMKOCKA MENTÉSE"), std::string::npos) << "on the frame menu";
}

}  // namespace
}  // namespace draw::testing
