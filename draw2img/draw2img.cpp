/*
 * Carries out one command line: prints the help or the version, turns a drawing into an image, or
 * turns an image into a drawing. Both conversions read the whole input, check it, build the whole
 * output in memory and write it last, so input that is refused leaves the output path untouched.
 * The steps hand back their failures as text, which is printed in one place and becomes the exit
 * status.
 */
#include "draw2img/draw2img.h"

#include <errno.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "draw2img/drawing.h"
#include "draw2img/images.h"
#include "draw2img/import.h"
#include "draw2img/options.h"
#include "draw2img/showing.h"
#include "draw2img/whole_file.h"

namespace draw2img {
namespace {

// Returns the exit status as well as printing, so that a caller can report and leave in one
// statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "draw2img: %s\n", message.c_str());
  return kExitFailure;
}

int answer(const std::string& text) {
  // The flush brings out a write error that buffering would otherwise hide until after the status
  // was chosen, such as a full disk behind a redirection.
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    return fail(std::string("nem írható / cannot write the standard output: ") +
                std::strerror(errno));
  return 0;
}

// The blocks a picture or a film shows: the one asked for, or for a picture its first, as draw
// loads a film as its first frame.
Encoded image_of(const Options& options, const std::vector<Canvas>& blocks) {
  // Frames count from 1, so frame 3 is blocks[2]. convert has already refused numbers past the
  // last block, and drawing_of never gives an empty list, so index 0 exists.
  const Canvas& chosen = blocks[options.frame ? *options.frame - 1 : 0];
  if (options.format == ImageFormat::png) return png_of(look_of(chosen, true), options.cell);
  std::vector<Shot> shots =
      options.frame ? still_shots(chosen, options.blink) : film_shots(blocks, options.blink);
  // Without this test gif_of would make a GIF that has a screen but no image in it.
  if (shots.empty()) return {"", "a filmben nincs kirajzolt kocka / the film shows no frame"};
  return gif_of(shots, options.cell, options.once);
}

int convert(const Options& options) {
  FileBytes input = read_whole(options.input);
  if (!input.error.empty()) return fail(input.error);
  auto drawing = drawing_of(input.bytes);
  if (auto* error = std::get_if<std::string>(&drawing))
    return fail("'" + options.input + "': " + *error);
  const auto& blocks = std::get<std::vector<Canvas>>(drawing);
  // In a film of 5 blocks, frame 5 passes and frame 6 is refused; image_of indexes without a check
  // of its own.
  if (options.frame && static_cast<size_t>(*options.frame) > blocks.size()) {
    return fail("nincs ilyen kocka / no such frame: " + std::to_string(*options.frame) + ", '" +
                options.input + "' holds " + std::to_string(blocks.size()));
  }
  Encoded image = image_of(options, blocks);
  if (!image.error.empty()) return fail("'" + options.input + "': " + image.error);
  std::string error = write_whole(options.output, image.bytes);
  return error.empty() ? 0 : fail(error);
}

int import(const Options& options) {
  FileBytes input = read_whole(options.input);
  if (!input.error.empty()) return fail(input.error);
  auto drawing = import_image(input.bytes);
  if (auto* error = std::get_if<std::string>(&drawing))
    return fail("'" + options.input + "': " + *error);
  std::string error =
      write_whole(options.output, drawing_bytes(std::get<std::vector<Canvas>>(drawing)));
  return error.empty() ? 0 : fail(error);
}

}  // namespace

int draw2img_main(int argc, const char* const* argv) {
  Command command = parse_command_line(std::span(argv + 1, static_cast<size_t>(argc - 1)));
  switch (command.kind) {
    case Command::Kind::help: return answer(help_text());
    case Command::Kind::version: return answer(version_text());
    case Command::Kind::usage_error:
      std::fprintf(stderr, "draw2img: %s\n%s%s", command.error.c_str(), usage_text().c_str(),
                   more_text().c_str());
      return kExitUsage;
    case Command::Kind::convert: break;
  }
  // The other kinds have returned inside the switch. Import is a flag among the options, not a
  // kind, so it is told apart here.
  return command.options.import ? import(command.options) : convert(command.options);
}

}  // namespace draw2img
