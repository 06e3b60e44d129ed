// The command line: draw2img [OPTION...] FILE -o OUT, or draw2img --import IMAGE -o FILE.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace draw2img {

enum class ImageFormat { png, gif };

// The pixels of one text cell in the image.
struct CellSize {
  int width = 9;
  int height = 16;
};

struct Options {
  bool import = false;  // an image to a picture or film file, not the other way
  std::string input;
  std::string output;  // "-" is the standard output
  ImageFormat format = ImageFormat::png;
  CellSize cell;
  std::optional<int> frame;  // the one block of the file to show, counted from 1
  bool once = false;         // the film plays once instead of looping forever
  bool blink = true;
};

struct Command {
  enum class Kind { convert, help, version, usage_error };
  Kind kind = Kind::convert;
  Options options;
  std::string error;  // what is wrong with the command line
};

// The arguments after the program's name.
Command parse_command_line(std::span<const char* const> arguments);

std::string help_text();
std::string usage_text();
std::string more_text();
std::string version_text();

}  // namespace draw2img
