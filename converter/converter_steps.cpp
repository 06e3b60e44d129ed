#include "converter/converter_steps.h"

#include "console/console.h"

namespace converter {

using namespace con::literals;

void say(std::string_view text) {
  con::write_line(text);
}

void ask_file_names(std::string_view title, std::string& source_name,
                    std::string& destination_name) {
  say(title);
  say("Írja be a forrás file nevét! (átalakítandó)"_cp852);
  source_name = con::read_line();
  say("Írja be a cél file nevét! (írandó)"_cp852);
  destination_name = con::read_line();
}

// The template is looked up by its name alone, so in the current directory.
void copy_template(con::ByteFile& template_file, std::string_view template_name,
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
