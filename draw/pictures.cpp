// Picture files and the main menu: the file-name prompt and the canvas to and from a byte file.
#include "console/console.h"
#include "draw/draw.h"

namespace draw {
namespace {

constexpr int kPromptColumn = 10;
constexpr int kPromptRow = 10;
constexpr int kMenuHeadingColumn = 10;
constexpr int kMenuHeadingRow = 10;
constexpr int kMenuItemColumn = 12;

constexpr std::string_view kMainMenuHeading = "NYOMJA MEG A VÁLASZÁNAK MEGFELELŐ SZÁMOT!"_cp852;
constexpr std::string_view kMainMenuItems[] = {
    "1: KÉP MENTÉSE"_cp852, "2: KÉP ELŐHÍVÁSA"_cp852,   "3: ÚJ KÉP"_cp852,
    "4: KILÉPÉS"_cp852,     "5: VISSZA A KÉPHEZ"_cp852, "6: FILM VETÍTÉSE ,KÉSZÍTÉSE"_cp852,
};

}  // namespace

// Blocks until a key from first to last, both included, arrives; others are dropped, so with '1'
// and '6' a '7' just reads again. The accepted key stays in last_key for the caller's switch.
void read_choice(DrawState& d, uint8_t first, uint8_t last) {
  do {
    d.last_key = con::read_key();
  } while (d.last_key < first || d.last_key > last);
}

// Only ties the typed name to drawing_file; the caller must then call reset_file to read or
// rewrite_file to write.
void ask_file_name(DrawState& d, std::string_view prompt) {
  con::clear_screen();
  con::write_at(kPromptColumn, kPromptRow, prompt);
  con::write_at(kPromptColumn, kPromptRow + 1, ">>");
  d.file_name = con::read_line();
  con::assign_file(d.drawing_file, d.file_name);
}

// Writes one byte a cell with no header, in the order read_canvas and read_film_block expect. The
// file stays open, so a film's frames follow one another in it.
void write_canvas(DrawState& d) {
  for (uint8_t cell : d.canvas.cells) con::write_byte(d.drawing_file, cell);
}

// Makes no end-of-file test of its own, unlike read_film_block.
void read_canvas(DrawState& d) {
  for (uint8_t& cell : d.canvas.cells) cell = con::read_byte(d.drawing_file);
}

void main_menu(DrawState& d) {
  con::clear_screen();
  con::set_text_color(con::kWhite);
  con::write_at(kMenuHeadingColumn, kMenuHeadingRow, kMainMenuHeading);
  int row = kMenuHeadingRow + 1;
  for (std::string_view item : kMainMenuItems) {
    con::write_at(kMenuItemColumn, row++, item);
  }
  read_choice(d, '1', '6');
  switch (d.last_key) {
    case '1': return save_picture(d);
    case '2': return load_picture(d);
    case '3': return new_picture(d);
    case '4': con::halt(0);
    case '5': return resume_editing(d);
    case '6':
      d.view = View::film_menu;  // the picture is given up: films reuse the canvas
      return;
  }
}

// The canvas is only read here, so editing resumes on the same picture.
void save_picture(DrawState& d) {
  ask_file_name(d, kWritePrompt);
  con::rewrite_file(d.drawing_file);
  write_canvas(d);
  con::close_file(d.drawing_file);
  resume_editing(d);
}

// The loaded cells replace the canvas; what was drawn before is gone unless saved.
void load_picture(DrawState& d) {
  ask_file_name(d, kReadPrompt);
  con::reset_file(d.drawing_file);
  read_canvas(d);
  con::close_file(d.drawing_file);
  resume_editing(d);
}

}  // namespace draw
