/*
 * Starts the shooting game through the console library's runner, whose result becomes the exit
 * status.
 */
#include "console/run.h"
#include "shooter/shooter.h"

namespace {

// With SPEAKER_OUTPUT empty, PipeWire is chosen before PulseAudio, as the audio test checks.
constexpr std::string_view kHelp =
    R"(Hatszintes lövöldözős játék: az ágyú alulról lő a fent sikló célra.
A six-level shooting game for a terminal of 80 × 25 or more.

Menü: TAB lép, ENTER választ. Játékban a balra és jobbra nyíl mozgatja az ágyút,
a felfelé nyíl lő, SZÓKÖZ megállítja, ESC feladja a játékot.

Környezet / environment:
  SPEAKER_WAV=fájl  a hang a hangeszköz helyett ebbe a WAV fájlba kerül
  SPEAKER_OUTPUT=pipewire|pulse|alsa[:eszköz]  a hang útja (üresen: ami van)
Kilépési kód / exit status:
  0 kilépés, 1 nincs terminál, 2 hibás argumentum, 255 Ctrl-C
Bővebben / more: man 6 shooter
)";

}  // namespace

// shooter_main takes no parameters, so the arguments go to the runner alone.
int main(int argc, char** argv) {
  return con::run_screen_program(argc, argv, "shooter", kHelp, shooter::shooter_main);
}
