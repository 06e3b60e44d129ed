// The steps the plotter and the converter share: the prompts for the two file names, and the
// copy of a template's header to the start of a newly created destination.
#pragma once

#include <string>
#include <string_view>

#include "console/files.h"

namespace converter {

// A whole line of the plain standard output, its text in code page 852.
void say(std::string_view text);

void ask_file_names(std::string_view title, con::FileName& source_name,
                    con::FileName& destination_name);

// The suite's data folder, found from the running program's own folder; "" when unknown.
std::string suite_data_folder();

// The template is looked for in the current folder, then in `data_folder` ("" for none); where
// neither holds it, its open fails in the current folder. It is closed again once its first
// `header_bytes` are in the destination, which stays open.
void copy_template(con::ByteFile& template_file, std::string_view template_name,
                   std::string_view data_folder, con::ByteFile& destination,
                   const con::FileName& destination_name, int header_bytes);

}  // namespace converter
