// The steps the plotter and the converter share: the prompts for the two file names, and the
// copy of a template's header to the start of a newly created destination.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/files.h"

namespace converter {

using namespace con::literals;

// Every prompt is a whole line of the plain standard output.
inline void say(std::string_view text) {
  con::write_line(text);
}

inline void ask_file_names(std::string_view title, std::string& source_name,
                           std::string& destination_name) {
  say(title);
  say("Írja be a forrás file nevét! (átalakítandó)"_cp852);
  source_name = con::read_line();
  say("Írja be a cél file nevét! (írandó)"_cp852);
  destination_name = con::read_line();
}

// The template is looked up by its name alone, so in the current directory; it is closed again
// once its first `header_bytes` are in the destination, which stays open.
inline void copy_template(con::ByteFile& template_file, std::string_view template_name,
                          con::ByteFile& destination, std::string_view destination_name,
                          int header_bytes) {
  say(std::string("searching file: ").append(template_name));
  con::assign_file(template_file, template_name);
  con::reset_file(template_file);
  say("writing destination file..."_cp852);
  con::assign_file(destination, destination_name);
  con::rewrite_file(destination);
  for (int i = 0; i < header_bytes; ++i) {
    con::write_byte(destination, con::read_byte(template_file));
  }
  con::close_file(template_file);
}

}  // namespace converter
