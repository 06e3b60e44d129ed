// Films: the film menu, playing a film file and making one frame by frame.
#include "console/console.h"
#include "draw/draw.h"

namespace draw {
namespace {

constexpr int kMenuColumn = 10;
constexpr int kMenuRow = 10;

constexpr std::string_view kFilmMenuItems[] = {
    "1: FILM VETÍTÉSE"_cp852,
    "2: ÚJ FILM KÉSZÍTÉSE"_cp852,
    "3: RÉGI FILM JAVÍTÁSA"_cp852,
    "4: KILÉPÉS"_cp852,
};
constexpr std::string_view kFrameMenuItems[] = {
    "1: FILMKOCKA MENTÉSE, KÖVETKEZŐ KOCKA"_cp852,
    "2: FILMKOCKÁT ÚJRA"_cp852,
    "3: BEFEJEZÉS"_cp852,
};

template <size_t N>
void show_menu(const std::string_view (&items)[N]) {
  con::clear_screen();
  con::set_text_color(con::kWhite);
  int row = kMenuRow;
  for (std::string_view item : items) {
    con::write_at(kMenuColumn, row++, item);
  }
}

// Reads the next block of the film into the canvas; false when the file ends before a whole
// block, so that a film without its end frame stops cleanly after its last whole frame.
bool read_film_block(DrawState& d) {
  for (uint8_t& cell : d.canvas.cells) {
    if (con::eof(d.drawing_file)) return false;
    cell = con::read_byte(d.drawing_file);
  }
  return true;
}

}  // namespace

void frame_pause() {
  for (int step = 0; step < kPauseSteps; ++step) con::delay_ms(kPauseStepMs);
}

void film_menu(DrawState& d) {
  show_menu(kFilmMenuItems);
  read_choice(d, '1', '4');
  switch (d.last_key) {
    case '1': return show_film(d);
    case '2': return make_film(d);
    case '3':  // mending an old film: nothing more than leaving
    case '4': con::halt(0);
  }
}

void show_film(DrawState& d) {
  ask_file_name(d, kReadPrompt);
  con::reset_file(d.drawing_file);
  while (read_film_block(d)) {
    if (!is_hidden_block(d.canvas)) draw_canvas(d);  // over the frame before, no clearing
    frame_pause();
    if (is_last_block(d.canvas)) break;
  }
  con::close_file(d.drawing_file);
  d.view = View::film_menu;
}

void make_film(DrawState& d) {
  ask_file_name(d, kWritePrompt);
  con::rewrite_file(d.drawing_file);
  con::clear_screen();
  fill_canvas(d, kEmptyCell);
  reset_pen(d);
  d.view = View::frame_editing;
}

void frame_menu(DrawState& d) {
  show_menu(kFrameMenuItems);
  read_choice(d, '1', '3');
  switch (d.last_key) {
    case '1':  // the next frame starts as a copy of this one
      write_canvas(d);
      con::clear_screen();
      draw_canvas(d);
      reset_pen(d);
      d.view = View::frame_editing;
      return;
    case '2':
      fill_canvas(d, kEmptyCell);
      con::clear_screen();
      reset_pen(d);
      d.view = View::frame_editing;
      return;
    case '3':  // the frame on the canvas, not saved, is dropped
      fill_canvas(d, kEndFrameCell);
      write_canvas(d);
      con::close_file(d.drawing_file);
      d.view = View::film_menu;
      return;
  }
}

}  // namespace draw
