/*
 * Turns the arguments into a Command, and supplies the texts for help, usage and version.
 * parse_command_line() goes through the arguments once, from left to right, and returns at the
 * first error, so a usage error describes the earliest problem. Inputs are kept in the order
 * given, while a repeated -o or -p replaces the value before it. Nothing is printed or opened
 * here; the caller acts on the kind of the Command.
 */
#include "lpt2pdf/options.h"

#include <string_view>

#include "textsuite_version.h"

namespace lpt2pdf {
namespace {

constexpr std::string_view kPaperChoices[] = {"a4", "letter"};

bool known_paper(std::string_view name) {
  for (std::string_view choice : kPaperChoices) {
    // The comparison is exact, so "A4" in capitals is refused.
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
    // A lone "-" has to be caught here as an input, also because the test of argument[1] below
    // needs a second character. After "--" even a name like "-o" is an input.
    if (options_ended || argument == "-" || !argument.starts_with('-')) {
      command.options.inputs.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "--version") {
      // As every program of the suite answers them: alone, or not at all.
      if (arguments.size() != 1) {
        return usage_error("'" + std::string(argument) +
                           "' mellett nem állhat más / takes nothing beside it");
      }
      command.kind = argument == "--help" ? Command::Kind::kHelp : Command::Kind::kVersion;
      return command;
    } else if (argument[1] == 'o' || argument[1] == 'p') {
      const std::string option(argument.substr(0, 2));
      std::string_view value = argument.substr(2);
      // The index moves on only when no value is joined: "-pa4" gives "a4" at once, while "-p"
      // takes the next argument and the loop then skips it. That argument is taken even if it
      // starts with '-'. With nothing left, the value stays empty and is reported as missing.
      if (value.empty() && ++i < arguments.size()) value = arguments[i];
      if (value.empty()) return usage_error("hiányzó érték / missing value: '" + option + "'");
      if (option == "-o") {
        command.options.output = value;
      } else if (known_paper(value)) {
        command.options.paper = value;
      } else {
        return usage_error("ismeretlen papírméret / unknown paper size: '" + std::string(value) +
                           "'");
      }
    } else {
      return usage_error("ismeretlen argumentum / unknown argument: '" + std::string(argument) +
                         "'");
    }
  }
  return command;
}

std::string usage_text() {
  return "Használat / Usage: lpt2pdf [-p a4|letter] [-o FILE] [FILE...]\n";
}

std::string help_text() {
  // The help starts with the same line that a usage error prints, so the two cannot differ.
  return usage_text() +
         "  -o FILE    a PDF ide / write the PDF to FILE, not the standard output (-)\n"
         "  -p SIZE    papír / paper: a4 or letter, not the system's paper size\n"
         "  --help     ez a súgó / this help\n"
         "  --version  a változat / the version\n"
         "\n"
         "A nyomtatónak küldött bájtok PDF-ben, ahogy egy HP Roman-8 lézernyomtató\n"
         "kinyomtatná.\n"
         "Prints the bytes sent to a printer as a PDF, as a laser printer set to HP\n"
         "Roman-8 would print them: the FILEs one after another, or the standard input\n"
         "when there is none or FILE is -. Nothing to print gives no PDF.\n"
         "\n"
         "Környezet / environment:\n"
         "  PAPERSIZE=név  a papír (a4, letter, ...), ha nincs -p; nélküle az\n"
         "                 /etc/papersize fájlban álló\n"
         "Kilépési kód / exit status:\n"
         "  0 kész / done, 1 hiba / failure, 2 hibás argumentum / bad argument\n"
         "Bővebben / more: man 1 lpt2pdf\n";
}

std::string more_text() {
  return "Bővebben / more: lpt2pdf --help\n";
}

std::string version_text() {
  return textsuite::version_text("lpt2pdf");
}

}  // namespace lpt2pdf
