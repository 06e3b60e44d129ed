#include "lpt2pdf/options.h"

#include <string_view>

namespace lpt2pdf {
namespace {

constexpr std::string_view kPaperChoices[] = {"a4", "letter"};

bool known_paper(std::string_view name) {
  for (std::string_view choice : kPaperChoices) {
    if (name == choice) return true;
  }
  return false;
}

Command usage_error(std::string error) {
  Command command;
  command.kind = Command::Kind::kUsageError;
  command.error = std::move(error);
  return command;
}

}  // namespace

// Options take their value joined (-pa4) or as the next argument (-p a4); "--" ends the options.
Command parse_command_line(std::span<const char* const> arguments) {
  Command command;
  bool options_ended = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument == "-" || !argument.starts_with('-')) {
      command.options.inputs.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help") {
      command.kind = Command::Kind::kHelp;
      return command;
    } else if (argument == "--version") {
      command.kind = Command::Kind::kVersion;
      return command;
    } else if (argument[1] == 'o' || argument[1] == 'p') {
      const char option = argument[1];
      std::string_view value = argument.substr(2);
      if (value.empty()) {
        if (++i == arguments.size())
          return usage_error(std::string("option -") + option + " needs a value");
        value = arguments[i];
      }
      if (option == 'o') {
        if (value.empty()) return usage_error("option -o needs a file name");
        command.options.output = value;
      } else {
        if (!known_paper(value))
          return usage_error("unknown paper size '" + std::string(value) + "': a4 or letter");
        command.options.paper = value;
      }
    } else {
      return usage_error("unknown option '" + std::string(argument) + "'");
    }
  }
  return command;
}

std::string usage_text() {
  return "Usage: lpt2pdf [-p a4|letter] [-o FILE] [FILE...]\n";
}

std::string help_text() {
  return usage_text() +
         "Prints what was sent to a printer as a PDF: the pages a laser printer set to the\n"
         "Roman-8 character set would print from the bytes of the FILEs, or of the standard\n"
         "input when there is none or FILE is -.\n"
         "\n"
         "  -o FILE     write the PDF to FILE instead of the standard output\n"
         "  -p SIZE     print on a4 or letter paper instead of the system's paper size\n"
         "  --help      show this help and stop\n"
         "  --version   show the version and stop\n"
         "\n"
         "An input with nothing to print gives no PDF.\n";
}

std::string version_text() {
  return "lpt2pdf (textsuite) " LPT2PDF_VERSION "\n";
}

}  // namespace lpt2pdf
