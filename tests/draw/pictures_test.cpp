// Picture files and the main menu: the file layout, loading with its draw step, the menu's keys
// and the run-time errors of the file operations.
#include <filesystem>

#include "draw_fixture.h"

namespace draw::testing {
namespace {

constexpr uint8_t kBlinkBit = 0x80;

// Every byte value, in an order that tells the columns apart.
std::string every_byte_pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 256);
  return bytes;
}

TEST_F(DrawTest, MenusAndPromptsShowTheirTexts) {
  VirtualRun run;
  keys(run, "x\r");
  EXPECT_TRUE(run.run(draw_main).stalled);
  const char* menu[] = {
      "NYOMJA MEG A VÁLASZÁNAK MEGFELELŐ SZÁMOT!",
      "  1: KÉP MENTÉSE",
      "  2: KÉP ELŐHÍVÁSA",
      "  3: ÚJ KÉP",
      "  4: KILÉPÉS",
      "  5: VISSZA A KÉPHEZ",
      "  6: FILM VETÍTÉSE ,KÉSZÍTÉSE",
  };
  for (int i = 0; i < 7; ++i) {
    std::string expected = std::string(9, ' ') + menu[i];
    EXPECT_EQ(run.row_text(10 + i).substr(0, expected.size()), expected);
  }
  EXPECT_EQ(run.attr_at(10, 10), 0x0F);

  VirtualRun write_prompt;
  keys(write_prompt, "x\r1név");
  EXPECT_TRUE(write_prompt.run(draw_main).stalled);
  EXPECT_EQ(write_prompt.text_at(10, 10, 53),
            "Adja meg az írandó file nevét kiterjesztéssel együtt:");
  EXPECT_EQ(write_prompt.text_at(10, 11, 5), ">>név");

  VirtualRun read_prompt;
  keys(read_prompt, "x\r2");
  EXPECT_TRUE(read_prompt.run(draw_main).stalled);
  EXPECT_EQ(read_prompt.text_at(10, 10, 56),
            "Adja meg az olvasandó file nevét kiterjesztéssel együtt:");
}

TEST_F(DrawTest, MainMenuWaitsForADigitFromOneToSix) {
  VirtualRun run;
  keys(run,
       "x\r\r\x1b"
       "a079^4");
  RunResult r = run.run(draw_main);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(run.text_at(12, 14, 10), "4: KILÉPÉS");  // left on the screen
}

// Each screen hands the next one back to the loop of draw_main instead of calling it, so going
// round the menus never nests calls: a screen that ran the next itself would take the keys meant
// for the screens after it.
TEST_F(DrawTest, EveryScreenHandsTheNextBackToTheLoop) {
  std::vector<View> next;
  VirtualRun run;
  keys(run,
       "x"
       "1a.pic\r"
       "2a.pic\r"
       "356"
       "1a.pic\r"
       "2b.flm\r"
       "123");
  RunResult r = run.run([&] {
    DrawState d;
    for (void (*screen)(DrawState&) :
         {show_title, main_menu, main_menu, main_menu, main_menu, main_menu, film_menu, film_menu,
          frame_menu, frame_menu, frame_menu}) {
      screen(d);
      next.push_back(d.view);
    }
  });
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.stalled);
  const std::vector<View> expected = {
      View::picture_editing, View::picture_editing, View::picture_editing, View::picture_editing,
      View::picture_editing, View::film_menu,       View::film_menu,       View::frame_editing,
      View::frame_editing,   View::frame_editing,   View::film_menu,
  };
  EXPECT_EQ(next, expected);
}

// Any byte value goes to the file and back; the file is exactly 1920 bytes, overwritten
// without a question; only the first 1920 bytes of a longer file are read.
TEST_F(DrawTest, PictureLoadsAndSavesEveryByteUnchanged) {
  const std::string original = every_byte_pattern(kCanvasCells + 80);
  write_file("in.pic", original);
  write_file("out.pic", std::string(5000, 'z'));
  VirtualRun run;
  keys(run, "x0" + load_from("in.pic"));  // the pen lifted: the load changes no cell
  EXPECT_TRUE(run.run(draw_main).stalled);
  for (int column = 1; column <= kCanvasColumns; ++column) {
    for (int row = 1; row <= kCanvasRows; ++row) {
      if (column == 10 && row == 10) continue;  // the cursor
      const auto value = static_cast<uint8_t>(original[cell_index(column, row)]);
      const uint8_t attr = (value & 0x0F) | (value > 15 ? kBlinkBit : 0);
      ASSERT_EQ(run.text_at(column, row, 1), "█") << column << "," << row;
      ASSERT_EQ(run.attr_at(column, row), attr) << column << "," << row;
    }
  }

  VirtualRun again;
  keys(again, "x0" + load_from("in.pic") + save_as("out.pic"));
  EXPECT_TRUE(again.run(draw_main).stalled);
  EXPECT_EQ(differences(read_file("out.pic"), original.substr(0, kCanvasCells)), "");
}

// Cursor, pen colour and pen state live through a load, and the draw step runs at once.
TEST_F(DrawTest, LoadKeepsThePenAndRunsItsDrawStep) {
  write_file("nines.pic", picture({}, 9));
  struct Case {
    const char* what;
    const char* keys;
    std::vector<Paint> changed;
  };
  const Case cases[] = {
      {"pen down paints the cell under the cursor", "x>s", {{11, 10, 1}}},
      {"a lifted pen leaves it", "x>s0", {}},
      {"the eraser empties it", "x> ", {{11, 10, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualRun run;
    keys(run, c.keys + load_from("nines.pic") + save_as("out.pic"));
    EXPECT_TRUE(run.run(draw_main).stalled);
    EXPECT_EQ(differences(read_file("out.pic"), picture(c.changed, 9)), "");
  }
}

TEST_F(DrawTest, FilmWithoutFramesLoadsAsBlinkingWhiteBlocks) {
  write_file("empty.flm", std::string(kCanvasCells, '\xff'));
  VirtualRun run;
  keys(run, "x0" + load_from("empty.flm") + save_as("out.pic"));
  EXPECT_TRUE(run.run(draw_main).stalled);
  EXPECT_EQ(run.attr_at(1, 1), kBlinkBit | 0x0F);
  EXPECT_EQ(read_file("out.pic"), std::string(kCanvasCells, '\xff'));
}

TEST_F(DrawTest, NewPictureEmptiesTheCanvasAndResetsThePen) {
  VirtualRun run;
  keys(run,
       "x>>s\r3"
       "a" +
           save_as("new.pic"));
  EXPECT_TRUE(run.run(draw_main).stalled);
  EXPECT_EQ(differences(read_file("new.pic"), picture({{10, 10, 15}})), "");
}

TEST_F(DrawTest, BackToThePictureRedrawsItAndGoesOnEditing) {
  VirtualRun run;
  keys(run, "x>s\r5>" + save_as("back.pic"));
  EXPECT_TRUE(run.run(draw_main).stalled);
  EXPECT_EQ(run.text_at(10, 10, 3), "██■");
  EXPECT_EQ(differences(read_file("back.pic"), picture({{10, 10, 15}, {11, 10, 1}, {12, 10, 1}})),
            "");
}

TEST_F(DrawTest, FileFailuresStopWithTheirRunTimeError) {
  std::filesystem::create_directory("folder");
  write_file("short.pic", std::string(kCanvasCells - 1, '\x01'));
  struct Case {
    const char* what;
    std::string keys;
    int code;
  };
  const Case cases[] = {
      {"loading a missing file", load_from("missing.pic"), 2},
      {"loading from a missing directory", load_from("nowhere/a.pic"), 3},
      {"loading a directory", load_from("folder"), 5},
      {"loading a file one byte short", load_from("short.pic"), 100},
      {"saving into a missing directory", save_as("nowhere/a.pic"), 3},
      {"saving over a directory", save_as("folder"), 5},
      {"saving to a full disk", save_as("/dev/full"), 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualRun run;
    keys(run, "x" + c.keys);
    EXPECT_EQ(run.run(draw_main).exit_code, c.code);
  }
}

}  // namespace
}  // namespace draw::testing
