// The title and the canvas editor: every key and pen state, checked on the screen and in the
// saved picture.
#include "console/screen/render.h"
#include "draw_fixture.h"

namespace draw::testing {
namespace {

TEST_F(DrawTest, TitleWaitsForAnyKey) {
  VirtualRun run;
  RunResult r = run.run(draw_main);
  EXPECT_TRUE(r.stalled);
  EXPECT_EQ(run.text_at(10, 8, 15), "RAJZOLÓ PROGRAM");
  EXPECT_EQ(run.attr_at(10, 8), kWhiteOnBlack);
}

// Each script starts at the title (its first key is the title's) and ends in the editor; the
// picture is then saved and compared byte for byte.
TEST_F(DrawTest, EditorKeysPaintEraseAndMove) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<Paint> painted;
  };
  const std::vector<Case> cases = {
      {"Enter alone paints nothing", "x", {}},
      {"the first key paints the start cell white", "xa", {{10, 10, 15}}},
      {"s paints the start cell in colour 1", "xs", {{10, 10, 1}}},
      {"fourteen s reach colour 14",
       "x" + std::string(14, 's') + ">",
       {{10, 10, 14}, {11, 10, 14}}},
      {"fifteen s come back to 15", "x" + std::string(15, 's') + ">", {{10, 10, 15}, {11, 10, 15}}},
      {"0 lifts the pen without painting", "x0", {}},
      {"0 twice puts the pen down and paints", "x00", {{10, 10, 15}}},
      {"space with the pen down erases at once", "x> ", {{10, 10, 15}}},
      {"pen down again with the eraser on empties", "xa0 0", {}},
      {"a lifted pen passes over cells", "xa0>>0", {{10, 10, 15}, {12, 10, 15}}},
      {"a lifted pen with the eraser on leaves cells", "xa>0 <<", {{10, 10, 15}, {11, 10, 15}}},
      {"the eraser empties the cells it walks", "x>>> <<", {{10, 10, 15}}},
      {"an arrow paints on both of its codes", "x>", {{10, 10, 15}, {11, 10, 15}}},
      // a letter moves the cursor before its draw step, so the start cell stays empty
      {"capital H P K M move like the arrows",
       "xMMPK",
       {{11, 10, 15}, {12, 10, 15}, {12, 11, 15}, {11, 11, 15}}},
      {"other letters only run a draw step", "xSh>", {{10, 10, 15}, {11, 10, 15}}},
      {"an arrow at the title moves the cursor once", "^", {{10, 9, 15}}},
      {"the top border holds the cursor",
       "x0" + std::string(12, '^') + "0>",
       {{10, 1, 15}, {11, 1, 15}}},
      {"the bottom border holds the cursor",
       "x0" + std::string(20, '_') + "0>",
       {{10, 24, 15}, {11, 24, 15}}},
      {"the left border holds the cursor",
       "x0" + std::string(12, '<') + "0_",
       {{1, 10, 15}, {1, 11, 15}}},
      {"the right border holds the cursor",
       "x0" + std::string(75, '>') + "0^",
       {{80, 10, 15}, {80, 9, 15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualRun run;
    keys(run, c.keys + save_as("kep.pic"));
    EXPECT_TRUE(run.run(draw_main).stalled);
    EXPECT_EQ(differences(read_file("kep.pic"), picture(c.painted)), "");
  }
}

TEST_F(DrawTest, CursorShowsThePenMode) {
  struct Case {
    const char* keys;
    const char* left;  // the cell at (10, 10) the cursor left, or the cursor itself
    uint8_t left_attr;
    const char* cursor;  // at (11, 10)
    uint8_t cursor_attr;
  };
  const Case cases[] = {
      {"xa>", "█", 0x0F, "■", 0x0F},    // painting
      {"xa >", "█", 0x00, "▒", 0x0F},   // erasing: the left cell is shown black
      {"xa0>", "█", 0x0F, "░", 0x0F},   // moving
      {"xas0>", "█", 0x01, "░", 0x01},  // moving, in the pen colour
      {"xa0 >", "█", 0x0F, "▒", 0x0E},  // moving with the eraser on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    VirtualRun run;
    keys(run, c.keys);
    EXPECT_TRUE(run.run(draw_main).stalled);
    EXPECT_EQ(run.text_at(10, 10, 2), std::string(c.left) + c.cursor);
    EXPECT_EQ(run.attr_at(10, 10), c.left_attr);
    EXPECT_EQ(run.attr_at(11, 10), c.cursor_attr);
  }
}

TEST_F(DrawTest, EditorOpensOnAClearScreenWithTheStartMark) {
  VirtualRun run;
  run.key('x');
  EXPECT_TRUE(run.run(draw_main).stalled);
  EXPECT_EQ(run.row_text(8), std::string(80, ' '));
  EXPECT_EQ(run.text_at(10, 10, 1), "█");
  EXPECT_EQ(run.attr_at(10, 10), kWhiteOnBlack);
}

TEST_F(DrawTest, EscapeEndsTheProgramWithThePictureLeftStanding) {
  VirtualRun run;
  keys(run, "x>>\x1b");
  RunResult r = run.run(draw_main);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(run.text_at(10, 10, 3), "██■");
}

// Every resume and film frame redraws the whole canvas: unchanged, that must cost the terminal
// nothing.
TEST(Canvas, RedrawingAnUnchangedCanvasSendsTheTerminalNothing) {
  VirtualRun run;
  run.record_frames().run([] {
    DrawState d;
    for (size_t i = 0; i < d.canvas.cells.size(); ++i) d.canvas.cells[i] = i * 7 / 5 % 16;
    draw_canvas(d);
    con::delay_ms(1);
    draw_canvas(d);
    con::delay_ms(1);
  });
  ASSERT_EQ(run.frames().size(), 2u);
  con::Renderer renderer(con::ColourDepth::standard16);
  std::string first, second;
  renderer.render(run.frames()[0].screen, true, first);
  renderer.render(run.frames()[1].screen, true, second);
  EXPECT_GT(first.size(), 0u);
  EXPECT_EQ(second.size(), 0u);
}

}  // namespace
}  // namespace draw::testing
