/*
 * Hands the command line, the help text and the screen loop to run_screen_program, whose result is
 * the exit status. draw_main loops without returning, so an ordinary exit comes from con::halt,
 * called in the editor or a menu.
 */
#include "console/run.h"
#include "draw/draw.h"

namespace {

constexpr std::string_view kHelp = R"(Rajzolóprogram: 80 × 24 színes cellából álló képek és filmek.
Paints pictures of coloured cells and makes films of them.

Billentyűk: a nyilak mozgatnak, s színt vált, SZÓKÖZ radíroz, 0 a tollat emeli
és ejti, ENTER a menü (mentés, betöltés, új kép, filmek), ESC mentés nélkül
kilép.

Kilépési kód / exit status:
  0 kilépés, 1 nincs terminál, 2 hibás argumentum, 255 Ctrl-C;
  futási hiba: 2 nincs meg a fájl, 3 nincs meg az útvonal, 5 hozzáférés
  megtagadva, 100 rövid a fájl, 101 betelt a lemez
Bővebben / more: man 1 draw
)";

}  // namespace

int main(int argc, char** argv) {
  return con::run_screen_program(argc, argv, "draw", kHelp, draw::draw_main);
}
