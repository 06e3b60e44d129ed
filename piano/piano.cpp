#include "piano/piano.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/base/clock.h"
#include "console/console.h"
#include "console/files.h"

namespace piano {

using namespace con::literals;

namespace {

constexpr int16_t kStartNoteLength = 500;  // ms
constexpr int16_t kNoteLengthAbove = 30;   // a new note length lies strictly between these
constexpr int16_t kNoteLengthBelow = 1000;

constexpr uint8_t kSettingsKey = '9';
constexpr uint16_t kWarningRun = 10;     // waiting keys in a row that bring the warning
constexpr uint16_t kBlankingPass = 100;  // loop_count at which the warning row is blanked

// The key loop's pace when no key waits: a round of loop_count, 65,536 passes, takes about a
// second, the longest the warning may stay.
constexpr int64_t kPassesPerMs = 64;

constexpr int kNoteRow = 17;
constexpr int kNoteRowColumn = 10;
constexpr int kNoteRowWidth = 34;
constexpr int kWarningColumn = 7;
constexpr int kWarningRow = 20;
constexpr int kWarningWidth = 16;

struct Note {
  uint8_t key;
  std::string_view syllable;
  int hz;
  int column;
};

constexpr std::array<Note, 8> note_table{{
    {'1', "DÓ"_cp852, 261, 10},
    {'2', "RÉ"_cp852, 296, 13},
    {'3', "MÍ"_cp852, 333, 16},
    {'4', "FÁ"_cp852, 352, 19},
    {'5', "SZÓ"_cp852, 396, 22},
    {'6', "LÁ"_cp852, 440, 26},
    {'7', "TI"_cp852, 498, 29},
    {'8', "DÓ'"_cp852, 523, 32},
}};

struct PianoState {
  int16_t note_length = 0;
  uint16_t key_run = 0;
  uint16_t loop_count = 0;
  uint8_t key = 0;
};

const Note* find_note(uint8_t key) {
  for (const Note& note : note_table) {
    if (note.key == key) return &note;
  }
  return nullptr;
}

void draw_title_screen() {
  con::clear_screen();
  con::set_text_color(con::kLightGreen);
  con::write_at(25, 10, "ZENÉLŐ PROGRAM"_cp852);
  con::set_text_color(con::kLightRed);
  con::write_at(10, 15, "gombok:1,2,3,4,5,6,7,8    ,beállítások,kilépés:9"_cp852);
}

void play_note(const PianoState& state, uint8_t key) {
  con::set_text_color(con::kLightGrey);
  if (const Note* note = find_note(key)) {
    con::tone_on(note->hz);
    con::write_at(note->column, kNoteRow, note->syllable);
  }
  con::delay_ms(state.note_length);
  con::tone_off();
  con::write_at(kNoteRowColumn, kNoteRow, std::string(kNoteRowWidth, ' '));
}

uint8_t read_menu_choice() {
  for (;;) {
    uint8_t key = con::read_key();
    if (key >= '1' && key <= '3') return key;
  }
}

void ask_note_length(PianoState& state) {
  con::clear_screen();
  con::write_at(10, 10, "Mekkora legyen a késleltetési idő? 30<x<1000"_cp852);
  con::goto_xy(10, 12);
  int16_t typed = con::read_int();
  if (typed > kNoteLengthAbove && typed < kNoteLengthBelow) state.note_length = typed;
}

void settings_menu(PianoState& state) {
  con::set_text_color(con::kLightGrey);
  con::clear_screen();
  con::write_at(10, 10, "Melyiket választod ?"_cp852);
  con::write_at(10, 11, "Nyomj megegy gombot.."_cp852);
  con::write_at(13, 13, "1:  beállítás"_cp852);
  con::write_at(13, 14, "2:  kilépés"_cp852);
  con::write_at(13, 15, "3:  vissza(mégse)"_cp852);
  uint8_t choice = read_menu_choice();
  if (choice == '2') {
    con::tone_off();
    con::clear_screen();
    con::halt(0);
  }
  if (choice == '1') ask_note_length(state);
  draw_title_screen();
}

void blank_warning() {
  con::write_at(kWarningColumn, kWarningRow, std::string(kWarningWidth, ' '));
}

void show_warning() {
  con::goto_xy(kWarningColumn, kWarningRow);
  con::set_text_color(con::kLightGrey + con::kBlink);
  con::write_text("Héééééééj!!"_cp852);
}

void key_loop_pass(PianoState& state) {
  if (con::key_pressed()) {
    state.key = con::read_key();
    ++state.key_run;
    if (state.key == kSettingsKey) settings_menu(state);
    if (state.key >= '1' && state.key <= '9') play_note(state, state.key);
  } else {
    state.key_run = 0;
  }
  ++state.loop_count;
  if (state.loop_count == kBlankingPass) blank_warning();
  if (state.key_run == kWarningRun) show_warning();
}

// A pass that found no key sleeps until a key comes or the pass that blanks the warning row is
// due, and counts the passes that would have run meanwhile at the loop's pace: they find no
// key and show nothing.
void rest_when_idle(PianoState& state) {
  if (state.key_run != 0) return;
  const auto quiet_passes = static_cast<uint16_t>(kBlankingPass - 1 - state.loop_count);
  const int64_t waited_us =
      con::wait_for_key_us(quiet_passes * con::kMicrosecondsPerMs / kPassesPerMs);
  state.loop_count += static_cast<uint16_t>(
      std::min<int64_t>(quiet_passes, waited_us * kPassesPerMs / con::kMicrosecondsPerMs));
}

}  // namespace

void piano_main() {
  PianoState state;
  con::clear_screen();
  state.key_run = 0;
  state.loop_count = 0;
  draw_title_screen();
  state.note_length = kStartNoteLength;
  for (;;) {
    key_loop_pass(state);
    rest_when_idle(state);
  }
}

}  // namespace piano
