/*
 * Runs the converter as a command: the arguments, the program's name and the help text go to the
 * library's runner, with the conversion as a callback, and the runner's result becomes the exit
 * status.
 */
#include "bmp2wav/bmp2wav.h"
#include "console/run.h"
#include "converter/converter_steps.h"

namespace {

constexpr std::string_view kHelp =
    R"(Egy wav2bmp rajzolta képet ír vissza hangfájllá: oszloponként a legfelső
pont szintje a minta.
Turns a picture drawn by wav2bmp back into a sound file.

Kérdések: a forrásfájl és a célfájl (üres név: a szabványos bemenet, illetve
kimenet).
Sablon: ures.wav a munkakönyvtárban, ha ott nincs, a program adatkönyvtárában.

Kilépési kód / exit status:
  0 kész, 2 hibás argumentum; futási hiba: 2 nincs meg a fájl, 3 nincs meg
  az útvonal, 5 hozzáférés megtagadva, 100 rövid a fájl, 101 betelt a lemez
Bővebben / more: man 1 bmp2wav
)";

}  // namespace

int main(int argc, char** argv) {
  // The data folder is looked up inside the callback, so not before the runner calls it.
  return con::run_stream_program(argc, argv, "bmp2wav", kHelp,
                                 [] { bmp2wav::bmp2wav_main(converter::suite_data_folder()); });
}
