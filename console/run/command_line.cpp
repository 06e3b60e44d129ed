/*
 * Settles the command line before a program starts. Without arguments it returns nullopt and the
 * caller goes on; anything else writes one text and returns the exit code to leave with. Help and
 * version go to the standard output, a refusal to the standard error, all through one helper that
 * turns a failed write into exit code 1.
 */
#include "console/run/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "textsuite_version.h"

namespace con {
namespace {

constexpr int kExitOutputFailed = 1;
constexpr std::string_view kOptions =
    "  --help     ez a súgó / this help\n"
    "  --version  a változat / the version\n\n";

std::string usage_line(std::string_view name) {
  return "Használat / Usage: " + std::string(name) + " [--help | --version]\n";
}

// `code`, or a failure told on the standard error when the text cannot be written whole.
int print(std::string_view name, std::FILE* stream, const std::string& text, int code) {
  // The flush belongs to the check: a buffered text may fail only when it reaches its target.
  if (std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0) return code;
  const int error = errno;
  std::fprintf(stderr, "%.*s: a kiírás nem sikerült / write error: %s\n",
               static_cast<int>(name.size()), name.data(), std::strerror(error));
  return kExitOutputFailed;
}

}  // namespace

std::optional<int> answer_command_line(int argc, const char* const* argv, std::string_view name,
                                       std::string_view help) {
  if (argc <= 1) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argc == 2 && argument == "--help") {
    return print(name, stdout, usage_line(name) + std::string(kOptions) + std::string(help), 0);
  }
  if (argc == 2 && argument == "--version") {
    return print(name, stdout, textsuite::version_text(name), 0);
  }
  // With a known option first, only an extra argument leads here, so argv[2] exists: `--help x`
  // refuses 'x', and so does `x --help`, through argv[1].
  const bool answerable = argument == "--help" || argument == "--version";
  const std::string refused = answerable ? argv[2] : argv[1];
  return print(name, stderr,
               std::string(name) + ": ismeretlen argumentum / unknown argument: '" + refused +
                   "'\n" + usage_line(name) + "Bővebben / more: " + std::string(name) + " --help\n",
               kExitUsage);
}

}  // namespace con
