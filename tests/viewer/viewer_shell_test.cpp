// The viewer's frame: title, menus, file prompt, opening and the end.
#include "viewer_fixture.h"

namespace viewer::testing {
namespace {

// Walks the viewer through its title, menus and path prompt to its end, and tells how far a run
// got by the screen it waits on. A key that a menu refuses leaves it waiting, so the run stalls
// with that menu's text still at column 10, row 10. Script spaces its keys out to get past the
// flushes; the tests of keys typed ahead set their own times with run.at. Lengths given to text_at
// count columns, not UTF-8 bytes: this prompt has 51.
constexpr const char* kPrompt = "Adja meg a file nevét,és a teljes elérési útvonalát";

TEST_F(ViewerTest, TitleWaitsForAnyKeyAndTheMainMenuOnlyForOneOrTwo) {
  VirtualRun title;
  EXPECT_TRUE(title.run(viewer_main).stalled);
  EXPECT_EQ(title.text_at(10, 10, 20), "FILE OLVASÓ PROGRAM ");

  VirtualRun menu;
  // The first ESC answers the title; the later keys, from the 3 to the code 0, must all be refused
  // by the main menu.
  Script(menu).press(con::kKeyEscape).press_each("3q").press(con::kKeyEscape).press(0);
  EXPECT_TRUE(menu.run(viewer_main).stalled);
  EXPECT_EQ(menu.text_at(10, 10, 16), "Kérem válasszon!");
  EXPECT_EQ(menu.text_at(12, 12, 15), "1: MEGJELENÍTÉS");
  EXPECT_EQ(menu.text_at(12, 13, 12), "2: NYOMTATÁS");
}

TEST_F(ViewerTest, DisplayMenuTakesOnlyOneToThree) {
  VirtualRun run;
  // 0 and 4 lie just outside the accepted digits.
  Script(run).press('x').press('1').press_each("0459").press(con::kKeyEscape);
  EXPECT_TRUE(run.run(viewer_main).stalled);
  EXPECT_EQ(run.text_at(10, 10, 19), "Megjelenítés módja:");
  EXPECT_EQ(run.text_at(12, 12, 12), "1: DECIMÁLIS");
  EXPECT_EQ(run.text_at(12, 13, 16), "2: HEXADECIMÁLIS");
  EXPECT_EQ(run.text_at(12, 14, 13), "3: KARAKTERES");
}

TEST_F(ViewerTest, PrintingGoesStraightToThePromptAndTypingStartsBelowIt) {
  VirtualRun run;
  Script(run).press('x').press('2');
  run.at(1000).type("abc");
  EXPECT_TRUE(run.run(viewer_main).stalled);
  EXPECT_EQ(run.text_at(10, 10, 51), kPrompt);
  EXPECT_EQ(run.text_at(1, 12, 4), "abc ");
  EXPECT_EQ(run.screen().cursor_column(), 4);
  EXPECT_EQ(run.screen().cursor_row(), 12);
}

TEST_F(ViewerTest, TitleDropsKeysTypedBeforeItAndTheMainMenuTakesKeysTypedAhead) {
  VirtualRun run;
  run.at(0).type("11");           // before the title: dropped, else they would choose displaying
  run.at(500).key('a').key('2');  // 'a' dismisses the title, '2' is at once the menu's choice
  EXPECT_TRUE(run.run(viewer_main).stalled);
  EXPECT_EQ(run.text_at(10, 10, 51), kPrompt);
}

// Only the title and the display menu drop keys typed ahead: typed in one go after the title, the
// choice and the path are all taken.
TEST_F(ViewerTest, MainMenuAndPromptTakeKeysTypedAhead) {
  write_file("f", "A");
  VirtualRun run;
  run.at(100).key('x');
  run.at(200).key('2').type("f").key(con::kKeyEnter);
  EXPECT_EQ(run.run(viewer_main).exit_code, 0);
  EXPECT_EQ(run.printer(), "File name: f\r\n 41,");
}

TEST_F(ViewerTest, DisplayMenuDropsKeysTypedAhead) {
  VirtualRun run;
  run.at(100).key('x');
  run.at(200).key('1').key('2');
  EXPECT_TRUE(run.run(viewer_main).stalled);
  // Had the 2 been kept, it would have chosen the hexadecimal dump and the path prompt would stand
  // here.
  EXPECT_EQ(run.text_at(10, 10, 19), "Megjelenítés módja:");
}

TEST_F(ViewerTest, NormalEndLeavesABlankScreenWithTheCursorHome) {
  write_file("f", "ab");
  VirtualRun run;
  RunResult r = run_dump(run, kHex, "f", "x");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(screen_blank(run));
  EXPECT_EQ(run.screen().cursor_column(), 1);
  EXPECT_EQ(run.screen().cursor_row(), 1);
}

// A missing file in an existing folder gives 2, a missing folder 3, and a folder opened as a file
// 5. The same number is the exit code and, padded to three digits, ends the message on row 13,
// just below the row where the path is typed.
TEST_F(ViewerTest, FilesThatCannotBeOpenedStopWithTheirRunTimeError) {
  std::filesystem::create_directory("folder");
  struct Case {
    const char* path;
    int code;
  } cases[] = {{"missing", 2}, {"folder/missing", 2}, {"nowhere/file", 3}, {"folder", 5}};
  for (const Case& c : cases) {
    VirtualRun run;
    RunResult r = run_dump(run, kDecimal, c.path);
    EXPECT_EQ(r.exit_code, c.code) << c.path;
    char message[32];
    std::snprintf(message, sizeof message, "Runtime error %03d", c.code);
    EXPECT_EQ(run.text_at(1, 13, 17), message) << c.path;
  }
}

// The path has 90 + 1 + 9 = 100 characters, more than a screen row holds, and must still be taken
// in full.
TEST_F(ViewerTest, PathsWithAccentsAndOfAnyLengthOpen) {
  std::string folder(90, 'd');
  std::filesystem::create_directory(folder);
  write_file(folder + "/árvíztűrő", "A");
  VirtualRun run;
  RunResult r = run_dump(run, kDecimal, folder + "/árvíztűrő");
  EXPECT_TRUE(r.stalled);
  EXPECT_EQ(run.text_at(1, 1, 4), " 65,");
}

}  // namespace
}  // namespace viewer::testing
