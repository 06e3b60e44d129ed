// The viewer's frame: title, main menu, display menu, file prompt, opening and the end.
#include <initializer_list>
#include <string_view>

#include "console/console.h"
#include "console/files.h"
#include "viewer/viewer.h"

namespace viewer {

using namespace con::literals;

namespace {

constexpr int kHeadingColumn = 10;
constexpr int kHeadingRow = 10;
constexpr int kChoiceColumn = 12;
constexpr int kFirstChoiceRow = 12;

constexpr char kShowKey = '1';  // in the main menu; '2' prints

// Reads keys into last_key until one of `choices` comes; every other key goes without a sign.
void read_choice(Viewer& v, std::string_view choices) {
  do {
    v.last_key = con::read_key();
  } while (choices.find(static_cast<char>(v.last_key)) == std::string_view::npos);
}

void show_title() {
  con::clear_screen();
  con::write_at(kHeadingColumn, kHeadingRow, "FILE OLVASÓ PROGRAM "_cp852);
  con::write_line();
  con::flush_keys();
  con::read_key();
}

// A menu: its heading and, from two rows below, its choices, each as a line.
void show_menu(std::string_view heading, std::initializer_list<std::string_view> choices) {
  con::clear_screen();
  con::write_at(kHeadingColumn, kHeadingRow, heading);
  con::write_line();
  int row = kFirstChoiceRow;
  for (std::string_view choice : choices) {
    con::write_at(kChoiceColumn, row++, choice);
    con::write_line();
  }
}

// Keys typed ahead are taken here: a second key typed at the title is the choice.
void show_main_menu(Viewer& v) {
  show_menu("Kérem válasszon!"_cp852, {"1: MEGJELENÍTÉS"_cp852, "2: NYOMTATÁS"_cp852});
  read_choice(v, {"12"});
}

void show_display_menu(Viewer& v) {
  show_menu("Megjelenítés módja:"_cp852,
            {"1: DECIMÁLIS"_cp852, "2: HEXADECIMÁLIS"_cp852, "3: KARAKTERES"_cp852});
  con::flush_keys();
  read_choice(v, {"123"});
  v.view_mode = static_cast<ViewMode>(v.last_key - '0');
}

// The typing starts at (1, 12), below the prompt and one empty line.
void ask_file_path(Viewer& v) {
  con::clear_screen();
  con::write_at(kHeadingColumn, kHeadingRow,
                "Adja meg a file nevét,és a teljes elérési útvonalát"_cp852);
  con::write_line();
  con::write_line();
  v.file_path = con::read_line();
}

void open_viewed_file(Viewer& v) {
  con::assign_file(v.viewed_file, v.file_path);
  con::reset_file(v.viewed_file);
}

void show_viewed_file(Viewer& v) {
  con::clear_screen();
  switch (v.view_mode) {
    case ViewMode::decimal_dump: return show_decimal_dump(v);
    case ViewMode::hex_dump: return show_hex_dump(v);
    case ViewMode::character_dump: return show_character_dump(v);
    case ViewMode::printed_listing: return print_hex_listing(v);
  }
}

}  // namespace

void viewer_main() {
  Viewer v;
  show_title();
  show_main_menu(v);
  if (v.last_key == kShowKey) {
    show_display_menu(v);
  } else {
    v.view_mode = ViewMode::printed_listing;
  }
  ask_file_path(v);
  open_viewed_file(v);
  show_viewed_file(v);
  con::close_file(v.viewed_file);
  con::halt(0);
}

}  // namespace viewer
