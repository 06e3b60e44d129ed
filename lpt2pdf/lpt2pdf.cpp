/*
 * Runs the program from its command line to its exit status. lpt2pdf_main() answers the help,
 * version and usage cases itself and leaves printing to print_job(). That settles the paper, opens
 * the inputs, checks the output against them and loads the fonts, all before the first byte is
 * read. Bytes then go from the inputs through PclPrinter to PdfDocument and on to Output. Failures
 * are reported on standard error, so they do not mix with a PDF on standard output.
 */
#include "lpt2pdf/lpt2pdf.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "lpt2pdf/options.h"
#include "lpt2pdf/output.h"
#include "lpt2pdf/page_format.h"
#include "lpt2pdf/paper.h"
#include "lpt2pdf/pcl_printer.h"
#include "lpt2pdf/pdf_document.h"
#include "lpt2pdf/printer_font.h"
#include "lpt2pdf/stop_signals.h"

namespace lpt2pdf {
namespace {

constexpr size_t kReadSize = 64 * 1024;

void report(const std::string& message) {
  std::fprintf(stderr, "lpt2pdf: %s\n", message.c_str());
}

std::string system_error(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

struct Input {
  std::string name;
  int fd = -1;
};

std::optional<Paper> chosen_paper(const Options& options) {
  const std::string name = options.paper ? *options.paper : system_paper_name();
  std::optional<Paper> paper = paper_named(name);
  // A paper given with -p has already been checked by the command line parser, so the message
  // speaks of the system's setting.
  if (!paper) report("unknown paper size '" + name + "' in the system's setting");
  return paper;
}

void close_inputs(const std::vector<Input>& inputs) {
  for (const Input& input : inputs) {
    // Standard input is left open: "-" may be given more than once, and each entry holds the same
    // descriptor.
    if (input.fd != STDIN_FILENO) ::close(input.fd);
  }
}

// Every file is opened before anything is printed, so that a wrong name prints nothing.
std::optional<std::vector<Input>> open_inputs(const Options& options) {
  std::vector<Input> inputs;
  if (options.inputs.empty()) inputs.push_back({"-", STDIN_FILENO});
  for (const std::string& name : options.inputs) {
    if (name == "-") {
      inputs.push_back({name, STDIN_FILENO});
      continue;
    }
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      report(system_error("cannot open '" + name + "'"));
      close_inputs(inputs);
      return std::nullopt;
    }
    inputs.push_back({name, fd});
  }
  return inputs;
}

// Writing the PDF over a file still to be read would destroy the printout before it is read.
bool output_is_an_input(const Options& options, const std::vector<Input>& inputs) {
  struct stat output {};
  if (options.output.empty() || ::stat(options.output.c_str(), &output) != 0) return false;
  // Only a regular file would lose its contents; a device such as a terminal may be both input and
  // output.
  if (!S_ISREG(output.st_mode)) return false;
  for (const Input& input : inputs) {
    struct stat read {};
    // Device and inode are compared rather than names, so the same file is found through a link or
    // another path too.
    if (::fstat(input.fd, &read) == 0 && read.st_dev == output.st_dev &&
        read.st_ino == output.st_ino) {
      report("'" + options.output + "' is an input too; the PDF would write over it");
      return true;
    }
  }
  return false;
}

// The files reach the printer one after another as one job. A read failure or a stop signal
// ends the job, and what was read so far is still printed.
bool print_inputs(const std::vector<Input>& inputs, PclPrinter& printer,
                  const PdfDocument& document) {
  std::vector<uint8_t> buffer(kReadSize);
  bool read_all = true;
  for (const Input& input : inputs) {
    // When reading has to stop, the outer loop still goes through the remaining inputs, to close
    // their descriptors.
    while (read_all && !document.failed() && !printer.refused() && wait_for_input(input.fd)) {
      ssize_t got = ::read(input.fd, buffer.data(), buffer.size());
      // An interrupted read goes back to the loop's conditions before it is tried again.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        report(system_error("cannot read " + (input.fd == STDIN_FILENO ? "the standard input"
                                                                       : "'" + input.name + "'")));
        read_all = false;
      }
      if (got <= 0) break;
      printer.take(std::span(buffer.data(), static_cast<size_t>(got)));
    }
    if (input.fd != STDIN_FILENO) ::close(input.fd);
  }
  return read_all;
}

// A job in another printer language is not printed at all, not even the pages before it.
std::string refusal(Language language) {
  const std::string name = language == Language::kPclXl ? "PCL XL" : "PostScript";
  return "the job is in " + name + "; this printer takes PCL 5 and plain text only";
}

int answer(const std::string& text) {
  // Flushing here lets a failed write, such as to a full disk, show in the exit status.
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) return kExitFailure;
  return 0;
}

int print_job(const Options& options) {
  std::optional<Paper> paper = chosen_paper(options);
  if (!paper) return kExitFailure;
  std::optional<std::vector<Input>> inputs = open_inputs(options);
  if (!inputs) return kExitFailure;
  if (output_is_an_input(options, *inputs)) {
    close_inputs(*inputs);
    return kExitFailure;
  }
  const PrinterFonts fonts;
  if (!fonts.error().empty()) {
    report(fonts.error());
    close_inputs(*inputs);
    return kExitFailure;
  }
  Output output(options.output);
  // Each of these objects is built from ones declared above it, so the order of the declarations
  // matters.
  PdfDocument document(output, fonts);
  PclPrinter printer(paper_of_size(paper->width, paper->height), fonts, document);
  catch_stop_signals();
  bool read_all = print_inputs(*inputs, printer, document);
  // This returns without document.finish(); the destructor of Output then removes its temporary
  // file, if it made one. The inputs were closed by print_inputs().
  if (printer.refused()) {
    report(refusal(*printer.refused()));
    return kExitFailure;
  }
  if (!document.failed()) printer.end_of_input();
  const bool written = document.finish();
  if (!written) report(document.error());
  // An empty job is reported but is not a failure: the status is still 0 if everything was read.
  if (written && document.pages() == 0) report("no pages");
  // Placed after finish() and the reports, so that they are done whatever this call does.
  end_by_stop_signal();
  return read_all && written ? 0 : kExitFailure;
}

}  // namespace

int lpt2pdf_main(int argc, const char* const* argv) {
  Command command = parse_command_line(std::span(argv + 1, static_cast<size_t>(argc - 1)));
  switch (command.kind) {
    case Command::Kind::kHelp: return answer(help_text());
    case Command::Kind::kVersion: return answer(version_text());
    case Command::Kind::kUsageError:
      report(command.error);
      std::fputs(usage_text().c_str(), stderr);
      std::fputs(more_text().c_str(), stderr);
      return kExitUsage;
    case Command::Kind::kPrint: break;
  }
  return print_job(command.options);
}

}  // namespace lpt2pdf
