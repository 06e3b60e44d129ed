/*
 * Hands the arguments, program name, help text and piano_main to the console's runner, whose
 * result is the exit status.
 */
#include "console/run.h"
#include "piano/piano.h"

namespace {

// The range 31–999 restates the strict bounds 30 and 1000 in piano.cpp and must change with them.
constexpr std::string_view kHelp =
    R"(Zongora: az 1–8 billentyűk egy oktávot szólaltatnak meg, dótól a felső dóig.
The keys 1 to 8 play one octave.

Billentyűk: 1–8 egy-egy hang; 9 a menü: 1 új hanghossz ezredmásodpercben
(31–999), 2 kilépés, 3 vissza.

Környezet / environment:
  SPEAKER_WAV=fájl  a hang a hangeszköz helyett ebbe a WAV fájlba kerül
  SPEAKER_OUTPUT=pipewire|pulse|alsa[:eszköz]  a hang útja (üresen: ami van)
Kilépési kód / exit status:
  0 kilépés, 1 nincs terminál, 2 hibás argumentum, 106 a hanghossz nem szám,
  255 Ctrl-C
Bővebben / more: man 6 piano
)";

}  // namespace

int main(int argc, char** argv) {
  return con::run_screen_program(argc, argv, "piano", kHelp, piano::piano_main);
}
