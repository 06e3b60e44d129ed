/*
 * Prompts for a source and a destination name, and starts a destination file with the first bytes
 * of a template. The template is sought by its bare name first, then in a data folder that can be
 * worked out from the running program's path. Progress and prompts go out as lines through say,
 * whose text must already be code page bytes.
 */
#include "converter/converter_steps.h"

#include <filesystem>
#include <system_error>

#include "console/console.h"

namespace converter {
namespace {

namespace fs = std::filesystem;

// Code page bytes for assign_file; a template of the current folder keeps its bare name.
std::string template_path(std::string_view name, std::string_view data_folder) {
  std::error_code unknown;
  // A name whose existence cannot be determined also stays bare, without a try at the data folder.
  if (data_folder.empty() || fs::exists(name, unknown) || unknown) return std::string(name);
  const fs::path installed = fs::path(data_folder) / name;
  if (!fs::exists(installed, unknown)) return std::string(name);
  return con::to_cp852(installed.string());
}

}  // namespace

std::string suite_data_folder() {
  std::error_code unknown;
  const fs::path program = fs::read_symlink("/proc/self/exe", unknown);
  if (unknown) return "";
  // The macro is a path relative to the program's folder; its ".." parts are folded by text alone,
  // without looking at the disk.
  return (program.parent_path() / TEXTSUITE_DATA_FROM_BIN).lexically_normal().string();
}

using namespace con::literals;

void say(std::string_view text) {
  con::write_line(text);
}

void ask_file_names(std::string_view title, con::FileName& source_name,
                    con::FileName& destination_name) {
  say(title);
  say("Írja be a forrás file nevét! (átalakítandó)"_cp852);
  source_name = con::read_file_name();
  say("Írja be a cél file nevét! (írandó)"_cp852);
  destination_name = con::read_file_name();
}

void copy_template(con::ByteFile& template_file, std::string_view template_name,
                   std::string_view data_folder, con::ByteFile& destination,
                   const con::FileName& destination_name, int header_bytes) {
  say(std::string("searching file: ").append(template_name));
  con::assign_file(template_file, template_path(template_name, data_folder));
  con::reset_file(template_file);
  say("writing destination file..."_cp852);
  con::assign_file(destination, destination_name);
  con::rewrite_file(destination);
  // The destination is left just past the header, so the caller's next write follows it; a count
  // of zero copies nothing.
  for (int i = 0; i < header_bytes; ++i) {
    con::write_byte(destination, con::read_byte(template_file));
  }
  con::close_file(template_file);
}

}  // namespace converter
