// The decimal, hexadecimal and character dumps, page by page.
#include "viewer_fixture.h"

namespace viewer::testing {
namespace {

// Drives the decimal, hexadecimal and character dumps with scripted keys and reads the screen
// where each run stops. A run whose keys give out while the viewer waits for one comes back
// stalled with its page still shown, so a page is inspected by giving just the keys that lead to
// it. Each step starts a new VirtualRun and goes through the title and menus again.
const std::string kValueTable{'\x00', '\x09', '\x0A', '\x63', '\x64', '\xA0', '\xFF'};

// A decimal value takes four columns, three digits wide with a comma: seven values fill 28, and
// two blanks follow. A hexadecimal one takes three, after a single blank at the start of the row.
TEST_F(ViewerTest, NumberDumpsWriteEachByteInItsColumns) {
  write_file("table", kValueTable);
  VirtualRun decimal;
  EXPECT_TRUE(run_dump(decimal, kDecimal, "table").stalled);
  EXPECT_EQ(decimal.text_at(1, 1, 30), "  0,  9, 10, 99,100,160,255,  ");

  VirtualRun hex;
  EXPECT_TRUE(run_dump(hex, kHex, "table").stalled);
  EXPECT_EQ(hex.text_at(1, 1, 24), " 00,09,0A,63,64,A0,FF,  ");
}

// Twenty values of four columns fill the 80-column row. They count round like counting_bytes, so
// decimal_row(440) starts at 440 - 256 = 184.
std::string decimal_row(int first) {
  std::string row;
  char value[8];
  for (int i = first; i < first + 20; ++i) {
    std::snprintf(value, sizeof value, "%3d,", i % 256);
    row += value;
  }
  return row;
}

// A decimal page is 23 rows of 20 values, which leaves row 24 blank at the pause. No empty page
// follows a file that ends with a full one: 460 bytes need one key, 461 need two.
TEST_F(ViewerTest, DecimalPagesHold460Values) {
  write_file("460", counting_bytes(460));
  VirtualRun first_pause;
  EXPECT_TRUE(run_dump(first_pause, kDecimal, "460").stalled);
  EXPECT_EQ(first_pause.row_text(1), decimal_row(0));
  EXPECT_EQ(first_pause.row_text(23), decimal_row(440));
  EXPECT_EQ(first_pause.row_text(24), blank_row());
  VirtualRun one_key;
  EXPECT_EQ(run_dump(one_key, kDecimal, "460", "x").exit_code, 0);

  write_file("461", counting_bytes(461));
  VirtualRun second_page;
  EXPECT_TRUE(run_dump(second_page, kDecimal, "461", "x").stalled);
  EXPECT_EQ(second_page.row_text(1), "204," + std::string(76, ' '));  // 460 counts round to 204
  EXPECT_EQ(second_page.row_text(2), blank_row());
  VirtualRun two_keys;
  EXPECT_EQ(run_dump(two_keys, kDecimal, "461", "xx").exit_code, 0);
}

TEST_F(ViewerTest, HexLinesHold24ValuesAndAShortLastLineWaitsForTheFinalKey) {
  write_file("25", counting_bytes(25));
  VirtualRun run;
  EXPECT_TRUE(run_dump(run, kHex, "25").stalled);
  EXPECT_EQ(run.text_at(1, 1, 74), hex_line(0, 24) + " ");
  EXPECT_EQ(run.text_at(1, 2, 5), " 18, ");
  VirtualRun escape;
  EXPECT_EQ(run_dump(escape, kHex, "25", std::string{kEscape}).exit_code, 0);  // ESC just goes on
  EXPECT_TRUE(screen_blank(escape));
}

// The first page has 24 rows of 24 values. Only after the key do the line end and the next blank
// come, which put the cursor at column 2 of row 2, so a later page has 23 rows or 552 values.
// Unlike the decimal dump, a file of exactly one page still leads to an empty second page with a
// wait of its own.
TEST_F(ViewerTest, HexFirstPageHolds576BytesAndLaterPagesLeaveRowOneEmpty) {
  write_file("576", counting_bytes(576));
  VirtualRun first_pause;
  EXPECT_TRUE(run_dump(first_pause, kHex, "576").stalled);
  EXPECT_EQ(first_pause.text_at(1, 1, 74), hex_line(0, 24) + " ");
  EXPECT_EQ(first_pause.text_at(1, 24, 74), hex_line(552, 24) + " ");
  EXPECT_EQ(first_pause.screen().cursor_row(), 24);

  VirtualRun after_key;
  EXPECT_TRUE(run_dump(after_key, kHex, "576", "x").stalled);
  EXPECT_EQ(after_key.row_text(1), blank_row());
  EXPECT_EQ(after_key.row_text(2), blank_row());
  EXPECT_EQ(after_key.screen().cursor_column(), 2);
  EXPECT_EQ(after_key.screen().cursor_row(), 2);
  VirtualRun two_keys;
  EXPECT_EQ(run_dump(two_keys, kHex, "576", "xx").exit_code, 0);

  // A second full page: 552 more bytes on rows 2 to 24, then a pause of its own.
  write_file("1129", counting_bytes(1129));
  // 576 + 552 = 1128 bytes fill two pages, so the last byte opens a third. Row 24 of the second
  // starts at 576 + 22 * 24 = 1104.
  VirtualRun later;
  EXPECT_TRUE(run_dump(later, kHex, "1129", "x").stalled);
  EXPECT_EQ(later.row_text(1), blank_row());
  EXPECT_EQ(later.text_at(1, 2, 74), hex_line(576, 24) + " ");
  EXPECT_EQ(later.text_at(1, 24, 74), hex_line(1104, 24) + " ");
  VirtualRun third_page;
  EXPECT_TRUE(run_dump(third_page, kHex, "1129", "xx").stalled);
  EXPECT_EQ(third_page.text_at(1, 2, 5), " 68, ");  // byte 1128
}

TEST_F(ViewerTest, Hex577thByteOpensTheSecondPageOnRowTwo) {
  write_file("577", counting_bytes(577));
  VirtualRun run;
  EXPECT_TRUE(run_dump(run, kHex, "577", "x").stalled);
  EXPECT_EQ(run.row_text(1), blank_row());
  EXPECT_EQ(run.text_at(1, 2, 5), " 40, ");
}

TEST_F(ViewerTest, CharacterDumpMovesAsTheConsoleWritesControlBytes) {
  // In the first backspace case the cursor steps back to column 3, X replaces the c there, and the
  // last two backspaces only move the cursor.
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
  } cases[] = {
      {"bare line feeds keep the column", "ab\ncd\nef", {"ab", "  cd", "    ef"}},
      {"carriage return goes to column 1", "abc\rX", {"Xbc"}},
      {"backspace steps left without erasing", "abc\bX\b\b", {"abX"}},
      {"backspace stops at column 1", "\b\bA", {"A"}},
      {"bell shows nothing", "a\ab", {"ab"}},
      {"an over-long line wraps",
       std::string(100, 'x'),
       {std::string(80, 'x'), std::string(20, 'x')}},
  };
  for (const Case& c : cases) {
    write_file("text", c.bytes);
    VirtualRun run;
    EXPECT_TRUE(run_dump(run, kCharacter, "text").stalled) << c.name;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      // An expected row may have at most 80 characters: the subtraction is unsigned and would wrap
      // to a huge padding.
      std::string expected = c.rows[i] + std::string(80 - c.rows[i].size(), ' ');
      EXPECT_EQ(run.row_text(static_cast<int>(i) + 1), expected) << c.name;
    }
  }
}

TEST_F(ViewerTest, CharacterDumpShowsEveryOtherByteAsItsGlyph) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    // Bell, backspace, line feed and carriage return act instead of showing a glyph; the other 252
    // codes take four rows, well within one page.
    if (b != 7 && b != 8 && b != 10 && b != 13) bytes += static_cast<char>(b);
  }
  write_file("glyphs", bytes);
  VirtualRun run;
  EXPECT_TRUE(run_dump(run, kCharacter, "glyphs").stalled);
  for (size_t i = 0; i < bytes.size(); ++i) {
    int column = static_cast<int>(i % 80) + 1, row = static_cast<int>(i / 80) + 1;
    EXPECT_EQ(run.screen().at(column, row).code, static_cast<uint8_t>(bytes[i])) << i;
  }
  EXPECT_EQ(run.bells(), 0);
  write_file("bell", "\a");
  VirtualRun bell;
  run_dump(bell, kCharacter, "bell");
  EXPECT_EQ(bell.bells(), 1);
}

// The pause comes before anything is written on row 24: 23 * 80 letters bring the cursor there by
// wrapping, and tail waits for the next page. In the second case the line feeds leave the cursor
// in column 2, yet the next page starts at column 1 with the b.
TEST_F(ViewerTest, CharacterPagePausesAsSoonAsTheCursorReachesRow24) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string next_page;
  } cases[] = {
      {"by a wrap in mid-line", std::string(23 * 80, 'a') + "tail", "tail"},
      {"by a line feed", "a" + std::string(23, '\n') + "b\nc", "b   "},
  };
  for (const Case& c : cases) {
    write_file("text", c.bytes);
    VirtualRun first;
    EXPECT_TRUE(run_dump(first, kCharacter, "text").stalled) << c.name;
    EXPECT_EQ(first.text_at(1, 1, 1), "a") << c.name;
    EXPECT_EQ(first.row_text(24), blank_row()) << c.name;
    EXPECT_EQ(first.screen().cursor_row(), 24) << c.name;
    VirtualRun second;
    EXPECT_TRUE(run_dump(second, kCharacter, "text", "x").stalled) << c.name;
    EXPECT_EQ(second.text_at(1, 1, 4), c.next_page) << c.name;
  }
}

TEST_F(ViewerTest, EscapeAtAPageEndsTheProgramWithThePageShown) {
  write_file("461", counting_bytes(461));
  write_file("577", counting_bytes(577));
  write_file("text", "hello");
  struct Case {
    char mode;
    const char* path;
    std::string keys;
    std::string top_left;
  } cases[] = {
      {kDecimal, "461", {kEscape}, "  0,"},       // the first pause
      {kDecimal, "461", {'x', kEscape}, "204,"},  // the last one
      {kCharacter, "text", {kEscape}, "hell"},
      {kHex, "577", {kEscape}, " 00,"},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    RunResult r = run_dump(run, c.mode, c.path, c.keys);
    EXPECT_EQ(r.exit_code, 0) << c.path;
    EXPECT_FALSE(r.stalled) << c.path;
    // A normal end also gives exit code 0 but blanks the screen, so the top left corner is what
    // shows that ESC stopped the program here.
    EXPECT_EQ(run.text_at(1, 1, 4), c.top_left) << c.path;
  }
  VirtualRun other_key;
  EXPECT_EQ(run_dump(other_key, kCharacter, "text", "x").exit_code, 0);
  EXPECT_TRUE(screen_blank(other_key));
}

TEST_F(ViewerTest, KeysTypedWhileAPageIsWrittenNeverTurnIt) {
  write_file("461", counting_bytes(461));
  write_file("25", counting_bytes(25));
  for (char mode : {kDecimal, kHex}) {
    VirtualRun run;
    // 461 bytes stop at a full decimal page, 25 at the hexadecimal dump's final wait, so both
    // kinds of pause are covered. Had xyz survived, its keys would have run the program to its
    // end.
    const char* path = mode == kDecimal ? "461" : "25";
    Script(run).press('x').press('1').press(static_cast<uint8_t>(mode));
    run.at(1000).type(path).key(con::kKeyEnter).type("xyz");  // typed on with the path
    EXPECT_TRUE(run.run(viewer_main).stalled) << mode;
    EXPECT_EQ(run.text_at(1, 1, 4), mode == kDecimal ? "  0," : " 00,") << mode;
  }
}

TEST_F(ViewerTest, AnEmptyFileShowsAnEmptyPageInEveryDump) {
  write_file("empty", "");
  for (char mode : {kDecimal, kHex, kCharacter}) {
    VirtualRun waiting;
    EXPECT_TRUE(run_dump(waiting, mode, "empty").stalled) << mode;
    EXPECT_TRUE(screen_blank(waiting)) << mode;
    // The hexadecimal dump writes its leading blank even when no value follows.
    EXPECT_EQ(waiting.screen().cursor_column(), mode == kHex ? 2 : 1) << mode;
    VirtualRun ended;
    RunResult r = run_dump(ended, mode, "empty", "x");
    EXPECT_EQ(r.exit_code, 0) << mode;
    EXPECT_FALSE(r.stalled) << mode;
  }
}

}  // namespace
}  // namespace viewer::testing
