// The program's one loop: each screen is a state, so passing between them never nests calls.
#include "draw/draw.h"

namespace draw {

void draw_main() {
  DrawState d;
  for (;;) {
    switch (d.view) {
      case View::title: show_title(d); break;
      case View::picture_editing:
        edit_loop(d);
        d.view = View::main_menu;
        break;
      case View::main_menu: main_menu(d); break;
      case View::film_menu: film_menu(d); break;
      case View::frame_editing:
        edit_loop(d);
        d.view = View::frame_menu;
        break;
      case View::frame_menu: frame_menu(d); break;
    }
  }
}

}  // namespace draw
