#include <malloc.h>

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
  // The PDF surface builds and drops a large record of every page: freed memory is kept for
  // the next page rather than handed back to the system and faulted in again.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  return lpt2pdf::lpt2pdf_main(argc, argv);
}
