/*
 * Hands the command line, the help text and the viewer routine to the console's screen runner,
 * whose result becomes the exit status.
 */
#include "console/run.h"
#include "viewer/viewer.h"

namespace {

// Line breaks and indents in this raw string are part of the text, and only a closing parenthesis
// directly followed by a double quote ends it.
constexpr std::string_view kHelp =
    R"(Fájlnézegető: bármely fájl oldalanként tízes, tizenhatos vagy karakteres
kiírásban, vagy tizenhatos lista a nyomtatón.
Shows any file as a decimal, hexadecimal or character dump, or prints a listing.

Billentyűk: 1 megnézés (1 tízes, 2 tizenhatos, 3 karakteres), 2 nyomtatás;
majd a fájl útvonala és ENTER. Bármely billentyű lapoz, ESC kilép.

Környezet / environment:
  LPT1=cél  a nyomtató: eszköz vagy fájl, amelyhez hozzáír, vagy '|parancs';
            beállítás nélkül az LPT1 nevű fájl a munkakönyvtárban
Kilépési kód / exit status:
  0 kilépés, 1 nincs terminál, 2 hibás argumentum, 255 Ctrl-C;
  futási hiba: 2 nincs meg a fájl, 3 nincs meg az útvonal, 5 hozzáférés
  megtagadva, 152 a nyomtató nem kész, 159 kifogyott a papír, 160 írási hiba
Bővebben / more: man 1 viewer
)";

}  // namespace

int main(int argc, char** argv) {
  return con::run_screen_program(argc, argv, "viewer", kHelp, viewer::viewer_main);
}
