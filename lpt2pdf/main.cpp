#include "lpt2pdf/lpt2pdf.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig drops a piece of its configuration while it loads it, once a run: not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

int main(int argc, char** argv) {
  return lpt2pdf::lpt2pdf_main(argc, argv);
}
