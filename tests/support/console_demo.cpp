// A small screen program for the terminal tests of the console library.
// Keys: q ends (0), e opens a missing file (run-time error 2), l reads a line and shows it,
// b writes blinking text, p prints a line, t sounds 440 Hz for 200 ms, o sounds 440 Hz for 1 s,
// r plays a run of 20 notes of 80 ms with rests of 20 ms between, h ends (0) on a black screen with
// a word on row 3, c ends (0) on a cleared black screen, anything else shows its code on row 5 (t
// and r too, once their sound has ended).
#include "console/console.h"
#include "console/files.h"
#include "console/run.h"

namespace {

using namespace con;

void show_key(uint8_t key) {
  goto_xy(1, 5);
  write_text("KEY ");
  write_int(key);
  write_text("   ");
}

void demo() {
  set_text_color(kYellow);
  set_text_background(kBlue);
  clear_screen();
  write_text("DEMO ÁÉŐŰ"_cp852);
  goto_xy(1, 2);
  set_text_background(kBlack);
  for (int code : {1, 3, 176, 186, 201, 219, 254}) write_char(static_cast<uint8_t>(code));
  for (;;) {
    uint8_t key = read_key();
    if (key == 'q') halt(0);
    if (key == 'h' || key == 'c') {
      set_text_background(kBlack);
      clear_screen();
      goto_xy(1, 3);
      if (key == 'h') write_text("BYE");
      halt(0);
    }
    if (key == 'e') {
      ByteFile missing;
      assign_file(missing, "no such file");
      reset_file(missing);
    } else if (key == 'l') {
      goto_xy(1, 10);
      std::string line = read_line();
      goto_xy(1, 11);
      write_text(line);
    } else if (key == 'b') {
      set_text_color(kYellow + kBlink);
      goto_xy(1, 7);
      write_text("BLINK");
      set_text_color(kYellow);
    } else if (key == 'k') {
      while (!key_pressed()) {
      }
      goto_xy(1, 6);
      write_text("POLLED ");
      write_int(read_key());
    } else if (key == 'p') {
      Printer& printer = open_printer();
      write_text(printer, "PRINTED");
      write_line(printer);
    } else if (key == 't') {
      tone_on(440);
      delay_ms(200);
      tone_off();
      show_key(key);
    } else if (key == 'o') {
      tone_on(440);
      delay_ms(1000);
      tone_off();
      show_key(key);
    } else if (key == 'r') {
      for (int note = 0; note < 20; ++note) {
        tone_on(262 + 25 * note);
        delay_ms(80);
        tone_off();
        delay_ms(20);
      }
      show_key(key);
    } else {
      show_key(key);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return con::run_screen_program(argc, argv, "console_demo", "", demo);
}
