// The drawing program: an 80 x 24 canvas of coloured cells painted with the keyboard, kept in
// picture files, and films of many such pictures kept in one file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/files.h"
#include "console/text/cp852.h"
#include "drawing/drawing_file.h"

namespace draw {

using namespace con::literals;

// The screens of the program, each a state of the one loop of draw_main.
enum class View { title, picture_editing, main_menu, film_menu, frame_editing, frame_menu };

// Everything a run knows; made fresh by draw_main.
struct DrawState {
  Canvas canvas;
  int16_t cursor_column = 10;
  int16_t cursor_row = 10;
  int16_t previous_column = 10;
  int16_t previous_row = 10;
  int16_t pen_colour = 15;
  int16_t eraser_on = 0;
  int16_t pen_lifted = 0;
  uint8_t last_key = 0;
  std::string file_name;
  con::ByteFile drawing_file;
  View view = View::title;
};

void draw_main();

// The title and the canvas editor.
void show_title(DrawState& d);
void fill_canvas(DrawState& d, uint8_t value);
void reset_pen(DrawState& d);
void draw_canvas(const DrawState& d);
void new_picture(DrawState& d);
void edit_loop(DrawState& d);
void edit_step(DrawState& d, uint8_t key);
void draw_step(DrawState& d);
void resume_editing(DrawState& d);

// Picture files and the main menu.
constexpr std::string_view kWritePrompt =
    "Adja meg az írandó file nevét kiterjesztéssel együtt:"_cp852;
constexpr std::string_view kReadPrompt =
    "Adja meg az olvasandó file nevét kiterjesztéssel együtt:"_cp852;
void ask_file_name(DrawState& d, std::string_view prompt);
void write_canvas(DrawState& d);
void read_canvas(DrawState& d);
void main_menu(DrawState& d);
void save_picture(DrawState& d);
void load_picture(DrawState& d);
// Reads menu keys into last_key until one lies in [first, last]; the others are dropped.
void read_choice(DrawState& d, uint8_t first, uint8_t last);

// Films.
void film_menu(DrawState& d);
void show_film(DrawState& d);
void make_film(DrawState& d);
void frame_menu(DrawState& d);
void frame_pause();

}  // namespace draw
