/*
 * Starts the text file printer by handing the command line, help text and print loop to the
 * console library's runner.
 */
#include "console/run.h"
#include "printfile/printfile.h"

namespace {

// Keys 1 and 2 here must stay in step with kNextFileKey and kExitKey in printfile.cpp.
constexpr std::string_view kHelp =
    R"(Szövegfájlok nyomtatása egymás után, a magyar betűk HP Roman-8 kódokkal.
Prints text files one after another, Hungarian letters as HP Roman-8.

Lépések: egy billentyű, a fájl teljes útvonala és ENTER, papír be és egy
billentyű; a fájl után 1 újabb fájl, 2 kilépés.

Környezet / environment:
  LPT1=cél  a nyomtató: eszköz vagy fájl, amelyhez hozzáír, vagy '|parancs';
            beállítás nélkül az LPT1 nevű fájl a munkakönyvtárban
Kilépési kód / exit status:
  0 kilépés, 1 nincs terminál, 2 hibás argumentum, 255 Ctrl-C;
  futási hiba: 152 a nyomtató nem kész, 159 kifogyott a papír, 160 írási hiba
Bővebben / more: man 1 printfile
)";

}  // namespace

// printfile_main loops without returning; key 2 ends it through halt(0).
int main(int argc, char** argv) {
  return con::run_screen_program(argc, argv, "printfile", kHelp, printfile::printfile_main);
}
