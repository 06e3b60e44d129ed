/*
 * Reads the command line into a Command, or into a usage error that carries its message. One pass
 * over the arguments fills the options and notes which kinds were given. The checks that depend on
 * several arguments wait until the pass is over, so the order of options and input does not matter
 * to them. The output's format comes from --format or, failing that, from the output's extension.
 * The texts for help and usage stand at the end.
 */
#include "draw2img/options.h"

#include <charconv>
#include <string_view>

#include "textsuite_version.h"

namespace draw2img {
namespace {

// Large enough for any screen, small enough that an image of the canvas stays a few megapixels.
constexpr int kMaxCellSide = 100;
// 6 times the default height of 16 is 96, still within kMaxCellSide; 7 times would be 112.
constexpr int kMaxScale = 6;

// The options that take a value, as the next argument or after "=".
constexpr std::string_view kValued[] = {"-o", "--cell", "--scale", "--format", "--frame"};

Command usage_error(std::string error) {
  Command command;
  command.kind = Command::Kind::usage_error;
  command.error = std::move(error);
  return command;
}

// The whole text must be the number: "12a", "+5", " 5" and "" all give nullopt, as does a value
// too large for int or outside low to high.
std::optional<int> whole_number(std::string_view text, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// Splits at the first x, so "18x32" is 18 by 32, while "9x16x2" fails because "16x2" is no number.
// A capital X is not accepted.
std::optional<CellSize> cell_size(std::string_view text) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto width = whole_number(text.substr(0, x), 1, kMaxCellSide);
  auto height = whole_number(text.substr(x + 1), 1, kMaxCellSide);
  if (!width || !height) return std::nullopt;
  return CellSize{*width, *height};
}

// Matches lower case only; format_of lowers an extension before asking, but the value of --format
// comes here as typed.
std::optional<ImageFormat> format_named(std::string_view name) {
  if (name == "png") return ImageFormat::png;
  if (name == "gif") return ImageFormat::gif;
  return std::nullopt;
}

// The format an output's name asks for: its extension, in either case.
std::optional<ImageFormat> format_of(std::string_view path) {
  // The last dot counts, and only if no slash follows it: "film.old.GIF" is a GIF, while
  // "pictures.d/film" has no extension.
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
    return std::nullopt;
  std::string extension(path.substr(dot + 1));
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return format_named(extension);
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

}  // namespace

// The first mistake met ends the parse, so a caller sees one error at a time. Repeating -o,
// --format or --frame is allowed and the last one holds.
Command parse_command_line(std::span<const char* const> arguments) {
  Command command;
  Options& options = command.options;
  std::optional<ImageFormat> format;
  bool cell_given = false;
  bool image_option_given = false;  // one that only a picture or film to an image takes
  bool output_given = false;
  bool input_given = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    // Tested only where an option may start; after "-o" the same word is taken as the output's
    // name.
    if (argument == "--help" || argument == "--version") {
      // As every program of the suite answers them: alone, or not at all.
      if (arguments.size() != 1) {
        return usage_error(quoted(argument) + " mellett nem állhat más / takes nothing beside it");
      }
      command.kind = argument == "--help" ? Command::Kind::help : Command::Kind::version;
      return command;
    }
    // A lone "-" counts as the input's name, not as an option.
    if (argument == "-" || !argument.starts_with('-')) {
      if (input_given) return usage_error("egy bemenet kell / one input only: " + quoted(argument));
      options.input = argument;
      input_given = true;
      continue;
    }
    if (argument == "--import") {
      options.import = true;
    } else if (argument == "--once") {
      options.once = image_option_given = true;
    } else if (argument == "--no-blink") {
      options.blink = false;
      image_option_given = true;
    } else {
      // What remains is an option with a value, written "--cell=9x16", "-oOUT" or as two
      // arguments. A flag with a value joined on, such as "--once=1", also comes here and is
      // refused as unknown, since its name is not in kValued.
      std::string_view name = argument, value;
      bool joined = false;
      if (const size_t equals = argument.find('=');
          argument.starts_with("--") && equals != argument.npos) {
        name = argument.substr(0, equals);
        value = argument.substr(equals + 1);
        joined = true;
      } else if (argument.starts_with("-o") && argument.size() > 2 && !argument.starts_with("--")) {
        name = "-o";
        value = argument.substr(2);
        joined = true;
      }
      bool valued = false;
      for (std::string_view known : kValued) valued = valued || name == known;
      if (!valued)
        return usage_error("ismeretlen argumentum / unknown argument: " + quoted(argument));
      // Steps over the value so that the loop doesn't read it as an argument of its own. When the
      // option stands last, value stays empty and the next check reports it.
      if (!joined && ++i < arguments.size()) value = arguments[i];
      if (value.empty()) return usage_error("hiányzó érték / missing value: " + quoted(name));
      if (name == "-o") {
        options.output = value;
        output_given = true;
        continue;
      }
      // Every valued option but -o counts as an image option, which --import later refuses.
      image_option_given = true;
      if (name == "--format") {
        format = format_named(value);
        if (!format) return usage_error("ismeretlen formátum / unknown format: " + quoted(value));
      } else if (name == "--frame") {
        // The upper bound only keeps the number well inside int; whether the file has such a block
        // is not known here.
        options.frame = whole_number(value, 1, 1 << 30);
        if (!options.frame)
          return usage_error("hibás kockaszám / bad frame number: " + quoted(value));
      } else {
        // One size at most: a second --cell or --scale is refused, even of the same kind. So
        // --scale below always multiplies the default 9x16, and 3 gives 27x48.
        if (cell_given) return usage_error("--cell vagy --scale, nem mindkettő / not both");
        cell_given = true;
        if (name == "--cell") {
          auto size = cell_size(value);
          if (!size) return usage_error("hibás cellaméret / bad cell size: " + quoted(value));
          options.cell = *size;
        } else {
          auto scale = whole_number(value, 1, kMaxScale);
          if (!scale) return usage_error("hibás nagyítás / bad scale: " + quoted(value));
          options.cell = CellSize{options.cell.width * *scale, options.cell.height * *scale};
        }
      }
    }
  }
  if (!input_given) return usage_error("hiányzik a bemenet / no input file");
  if (!output_given) return usage_error("hiányzik a kimenet / no output: -o OUT");
  // Checked after the loop, so "--once --import" and "--import --once" are refused alike. An
  // import returns before the format is worked out, since its output is no image.
  if (options.import) {
    if (image_option_given)
      return usage_error("az --import mellé csak -o kell / --import takes only -o");
    return command;
  }
  // An explicit --format wins over the extension, so "--format gif -o film.png" makes a GIF.
  // Standard output has no extension, so "-o -" needs the option.
  if (!format) format = format_of(options.output);
  if (!format)
    return usage_error("a kimenet formátuma nem derül ki / say --format png|gif for " +
                       quoted(options.output));
  options.format = *format;
  return command;
}

std::string usage_text() {
  return "Használat / Usage: draw2img [OPTION...] FILE -o OUT.png|OUT.gif\n"
         "                  draw2img --import IMAGE -o FILE\n";
}

std::string help_text() {
  return usage_text() +
         "  -o OUT          a kép ide / write the image to OUT (- is the standard output)\n"
         "  --format F      png vagy gif; nélküle a kimenet kiterjesztése dönt\n"
         "                  / png or gif; else OUT's extension decides\n"
         "  --cell WxH      egy cella képpontjai / pixels of a cell (default 9x16)\n"
         "  --scale N       a 9x16-os cella N-szerese / N times the 9x16 cell (1 to 6)\n"
         "  --frame N       a film N-edik kockája / only block N of the file\n"
         "  --once          a GIF egyszer játszik / the GIF plays once, not forever\n"
         "  --no-blink      a villogó cellák állnak / blinking cells shown steady\n"
         "  --import        PNG vagy GIF képből rajz, több kockából film\n"
         "                  / a PNG or GIF made into a picture, or a film of its frames\n"
         "  --help          ez a súgó / this help\n"
         "  --version       a változat / the version\n"
         "\n"
         "A rajzolóprogram képeit PNG-be, filmjeit animált GIF-be írja, ahogy a program\n"
         "mutatja őket.\n"
         "Draws a picture of draw as a PNG, and a film as an animated GIF that plays as\n"
         "draw plays it.\n"
         "\n"
         "Kilépési kód / exit status:\n"
         "  0 kész / done, 1 hiba / failure, 2 hibás argumentum / bad argument\n"
         "Bővebben / more: man 1 draw2img\n";
}

std::string more_text() {
  return "Bővebben / more: draw2img --help\n";
}

std::string version_text() {
  return textsuite::version_text("draw2img");
}

}  // namespace draw2img
