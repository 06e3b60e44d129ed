// The title and the canvas editor: the pen, the cursor, every editor key and the canvas drawing.
#include "console/console.h"
#include "draw/draw.h"

namespace draw {
namespace {

constexpr int kStartColumn = 10;
constexpr int kStartRow = 10;
constexpr int kTitleColumn = 10;
constexpr int kTitleRow = 8;

constexpr int kFirstPenColour = con::kBlue;
constexpr int kLastPenColour = con::kWhite;

constexpr uint8_t kCanvasCell = con::kFullBlock;  // how every canvas cell is shown
constexpr uint8_t kPaintingCursor = con::kSquare;
constexpr uint8_t kErasingCursor = con::kMediumShade;  // also moving with the eraser on
constexpr uint8_t kMovingCursor = con::kLightShade;

constexpr uint8_t kKeyPen = '0';
constexpr uint8_t kKeyColour = 's';
constexpr uint8_t kKeyEraser = con::kKeySpace;

void put_cell(int colour, int column, int row, uint8_t glyph) {
  con::set_text_color(colour);
  con::write_at(column, row, glyph);
}

int16_t toggled(int16_t flag) {
  return flag == 1 ? 0 : 1;
}

}  // namespace

void show_title(DrawState& d) {
  con::clear_screen();
  con::set_text_color(con::kWhite);
  con::write_at(kTitleColumn, kTitleRow, "RAJZOLÓ PROGRAM"_cp852);
  con::read_key();  // any key goes on; an extended key leaves its scan code for the editor
  new_picture(d);
}

void fill_canvas(DrawState& d, uint8_t value) {
  d.canvas.cells.fill(value);
}

void reset_pen(DrawState& d) {
  put_cell(con::kWhite, kStartColumn, kStartRow, kCanvasCell);
  d.cursor_column = d.previous_column = kStartColumn;
  d.cursor_row = d.previous_row = kStartRow;
  d.eraser_on = 0;
  d.pen_colour = con::kWhite;
  d.pen_lifted = 0;
}

void draw_canvas(const DrawState& d) {
  for (int column = 1; column <= kCanvasColumns; ++column) {
    for (int row = 1; row <= kCanvasRows; ++row) {
      put_cell(d.canvas.at(column, row), column, row, kCanvasCell);
    }
  }
}

// Sets up a fresh picture; the loop of draw_main then runs the editor.
void new_picture(DrawState& d) {
  con::clear_screen();
  reset_pen(d);
  fill_canvas(d, kEmptyCell);
  d.view = View::picture_editing;
}

void edit_loop(DrawState& d) {
  for (;;) {
    d.last_key = con::read_key();
    if (d.last_key == con::kKeyEnter) return;
    edit_step(d, d.last_key);
    if (d.last_key == con::kKeyEscape) con::halt(0);
  }
}

void edit_step(DrawState& d, uint8_t key) {
  if (key == kKeyPen) d.pen_lifted = toggled(d.pen_lifted);
  if (key == kKeyColour)
    d.pen_colour = d.pen_colour == kLastPenColour ? kFirstPenColour : d.pen_colour + 1;
  if (key == kKeyEraser) d.eraser_on = toggled(d.eraser_on);
  if (key == con::kScanUp && d.cursor_row > 1) --d.cursor_row;
  if (key == con::kScanDown && d.cursor_row < kCanvasRows) ++d.cursor_row;
  if (key == con::kScanLeft && d.cursor_column > 1) --d.cursor_column;
  if (key == con::kScanRight && d.cursor_column < kCanvasColumns) ++d.cursor_column;
  draw_step(d);
}

void draw_step(DrawState& d) {
  const bool pen_down = d.pen_lifted == 0;
  const bool erasing = d.eraser_on == 1;
  const int left_colour =
      pen_down && erasing ? int{con::kBlack} : d.canvas.at(d.previous_column, d.previous_row);
  put_cell(left_colour, d.previous_column, d.previous_row, kCanvasCell);

  uint8_t& under_cursor = d.canvas.at(d.cursor_column, d.cursor_row);
  if (pen_down && !erasing) {
    put_cell(d.pen_colour, d.cursor_column, d.cursor_row, kPaintingCursor);
    under_cursor = static_cast<uint8_t>(d.pen_colour);
  } else if (pen_down) {
    put_cell(con::kWhite, d.cursor_column, d.cursor_row, kErasingCursor);
    under_cursor = kEmptyCell;
  } else if (!erasing) {
    put_cell(d.pen_colour, d.cursor_column, d.cursor_row, kMovingCursor);
  } else {
    put_cell(con::kYellow, d.cursor_column, d.cursor_row, kErasingCursor);
  }
  d.previous_column = d.cursor_column;
  d.previous_row = d.cursor_row;
}

// Shows the canvas again and the cursor on it; the loop of draw_main then runs the editor.
void resume_editing(DrawState& d) {
  draw_canvas(d);
  draw_step(d);
  d.view = View::picture_editing;
}

}  // namespace draw
