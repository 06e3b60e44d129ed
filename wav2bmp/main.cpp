/*
 * Passes the command line, the help text and the plotter to the stream runner and returns its
 * result as the exit status.
 */
#include "console/run.h"
#include "converter/converter_steps.h"
#include "wav2bmp/wav2bmp.h"

namespace {

constexpr std::string_view kHelp =
    R"(Egy hangfájl 2115 bájtját háromsávos pontdiagramként BMP képre rajzolja.
Plots 2,115 bytes of a sound file as a three-band BMP picture.

Kérdések: a forrásfájl, a célfájl (üres név: a szabványos bemenet, illetve
kimenet), és hány bájtot olvasson előre a mindig átugrott 64-en felül.
Sablon: ures.bmp a munkakönyvtárban, ha ott nincs, a program adatkönyvtárában.

Kilépési kód / exit status:
  0 kész, 2 hibás argumentum; futási hiba: 2 nincs meg a fájl, 3 nincs meg
  az útvonal, 5 hozzáférés megtagadva, 100 rövid a fájl, 101 betelt a lemez,
  106 az előolvasás nem szám
Bővebben / more: man 1 wav2bmp
)";

}  // namespace

int main(int argc, char** argv) {
  // The data folder is looked up only when the runner calls the lambda; even a temporary string
  // from suite_data_folder would last until wav2bmp_main returns.
  return con::run_stream_program(argc, argv, "wav2bmp", kHelp,
                                 [] { wav2bmp::wav2bmp_main(converter::suite_data_folder()); });
}
