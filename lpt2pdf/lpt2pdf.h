// One printer job: the command line read, the inputs printed, the PDF written.
#pragma once

namespace lpt2pdf {

constexpr int kExitFailure = 1;  // an input, the output or the paper setting failed
constexpr int kExitUsage = 2;

int lpt2pdf_main(int argc, const char* const* argv);

}  // namespace lpt2pdf
