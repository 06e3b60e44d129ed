// The suite as a user installs it: `cmake --install` into a staging folder, the converters
// run from there, the manual pages, and the Debian package.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/fresh_directory.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace con::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "/opt/textsuite";
// A packager's umask may keep everything they make to themselves; what they install and
// package is still for everyone to read.
constexpr const char* kPrivateUmask = "umask 077 && ";

// A program's manual page in the source tree, and its section.
struct ManualPage {
  std::string source;
  std::string section;
};

ManualPage manual_page(const std::string& program) {
  for (const char* section : {"1", "6"}) {
    std::string source = TEXTSUITE_SOURCE_DIR "/" + program + "/" + program + "." + section;
    if (fs::exists(source)) return {source, section};
  }
  ADD_FAILURE() << program << " has no manual page";
  return {};
}

// Where a program is installed: a game (its page in section 6) in games/, as Debian keeps them.
std::string installed_program(const std::string& program) {
  return (manual_page(program).section == "6" ? "games/" : "bin/") + program;
}

// What an install puts under its prefix.
std::vector<std::string> installed_files() {
  std::vector<std::string> files = {
      "share/textsuite/ures.bmp",      "share/textsuite/ures.wav",
      "share/textsuite/hang.wav",      "share/doc/textsuite/README.md.gz",
      "share/doc/textsuite/copyright", "share/doc/textsuite/changelog.Debian.gz",
  };
  for (const std::string& program : suite_programs()) {
    const std::string section = manual_page(program).section;
    files.push_back(installed_program(program));
    files.push_back("share/man/man" + section + "/" + program + "." + section + ".gz");
  }
  return files;
}

// The installed data is root's and read-only to everyone else: run as a plain user.
std::string as_plain_user(const std::string& command) {
  if (::geteuid() != 0) return command;
  return "setpriv --reuid=nobody --regid=nogroup --clear-groups -- sh -c " + shell_quoted(command);
}

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    staging_ = std::make_unique<FreshDirectory>();
    ::chmod(staging_->path().c_str(), 0755);
    install_ =
        run_command(std::string(kPrivateUmask) + "DESTDIR=" + staging_->path() +
                    " " TEXTSUITE_CMAKE " --install " TEXTSUITE_BUILD_DIR " --prefix " + kPrefix);
  }
  static void TearDownTestSuite() { staging_.reset(); }
  void SetUp() override { ASSERT_EQ(install_.exit_code, 0) << install_.out << install_.err; }

  static std::string prefix() { return staging_->path() + kPrefix; }

  static std::unique_ptr<FreshDirectory> staging_;
  static CommandResult install_;
};
std::unique_ptr<FreshDirectory> Installed::staging_;
CommandResult Installed::install_;

TEST_F(Installed, PutsEveryFileUnderThePrefix) {
  for (const std::string& file : installed_files()) {
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/" + file)) << file;
  }
  for (const std::string& program : suite_programs()) {
    EXPECT_EQ(::access((prefix() + "/" + installed_program(program)).c_str(), X_OK), 0) << program;
  }
  EXPECT_TRUE(fs::exists(prefix() + "/games/shooter"));
  EXPECT_EQ(read_file(prefix() + "/share/textsuite/ures.bmp"),
            read_file(TEXTSUITE_SOURCE_DIR "/data/ures.bmp"));
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(staging_->path())) {
    if (!entry.is_directory()) {
      EXPECT_EQ(entry.path().string().rfind(prefix() + "/", 0), 0u) << entry.path();
    }
  }
}

// A converter run in a folder that holds its source and, when `own_template`, a template of
// its own; what its destination starts with.
struct ConverterRun {
  const char* program;
  const char* template_name;
  size_t header_bytes;
  const char* source_name;
  std::string source;
  const char* answers;
};

const ConverterRun kConverters[] = {
    {"wav2bmp", "ures.bmp", 1078, "hang.wav", std::string(64 + 2115, '\x80'),
     "hang.wav\\nki\\n0\\n"},
    {"bmp2wav", "ures.wav", 64, "kep.bmp", std::string(546946, '\x0e'), "kep.bmp\\nki\\n"},
};

// As a plain user when `plain_user`.
std::string converted_header(const std::string& binary, const ConverterRun& run,
                             const std::string& own_template, bool plain_user) {
  FreshDirectory folder;
  ::chmod(folder.path().c_str(), 0777);
  write_file(folder.path() + "/" + run.source_name, run.source);
  if (!own_template.empty()) write_file(folder.path() + "/" + run.template_name, own_template);
  const std::string command =
      "cd " + folder.path() + " && printf '" + run.answers + "' | " + binary;
  CommandResult r = run_command(plain_user ? as_plain_user(command) : command);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  return read_file(folder.path() + "/ki").substr(0, run.header_bytes);
}

// The installed copy, as a plain user, and the build tree's, as ourselves since its folders may
// be closed to others (a checkout in root's home); each from a folder far from its data.
TEST_F(Installed, ConvertersTakeTheirFoldersTemplateElseTheSuites) {
  for (const ConverterRun& run : kConverters) {
    for (const bool installed : {true, false}) {
      const std::string binary = (installed ? prefix() + "/" + installed_program(run.program)
                                            : std::string(TEXTSUITE_BIN_DIR "/") + run.program);
      SCOPED_TRACE(binary);
      const std::string suites =
          read_file(TEXTSUITE_SOURCE_DIR "/data/" + std::string(run.template_name));
      EXPECT_EQ(converted_header(binary, run, "", installed), suites);
      const std::string own(run.header_bytes, 'T');
      EXPECT_EQ(converted_header(binary, run, own, installed), own);
    }
  }
}

TEST_F(Installed, ManualPagesRenderWithoutWarnings) {
  for (const std::string& program : suite_programs()) {
    SCOPED_TRACE(program);
    const ManualPage page = manual_page(program);
    const std::string installed =
        prefix() + "/share/man/man" + page.section + "/" + program + "." + page.section + ".gz";
    CommandResult man = run_command("man --warnings -E UTF-8 -l " + installed);
    EXPECT_EQ(man.exit_code, 0);
    EXPECT_EQ(man.err, "");
    for (const char* heading :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"}) {
      EXPECT_NE(man.out.find("\n" + std::string(heading) + "\n"), std::string::npos) << heading;
    }
    // The footer names the suite's version, as --version does.
    EXPECT_NE(man.out.find("\ntextsuite " TEXTSUITE_VERSION " "), std::string::npos);
    CommandResult groff = run_command("groff -ww -man -Tutf8 -z " + page.source);
    EXPECT_EQ(groff.exit_code, 0);
    EXPECT_EQ(groff.err, "");
  }
}

// An install in place, to a prefix with no staging, under a private umask: the folders it makes
// are everyone's, so a plain user reads the manual and the documents and starts the game, and a
// folder that was there before keeps its own mode.
TEST(InstalledInPlace, FoldersItMakesAreEveryonesAndThoseBeforeItStayAsTheyWere) {
  FreshDirectory root;
  ::chmod(root.path().c_str(), 0755);
  const std::string prefix = root.path() + "/usr/local";  // made by the install
  const std::string kept = root.path() + "/kept";
  fs::create_directories(kept + "/share");
  ::chmod((kept + "/share").c_str(), 0750);
  for (const std::string& to : {prefix, kept}) {
    CommandResult install =
        run_command(std::string(kPrivateUmask) +
                    TEXTSUITE_CMAKE " --install " TEXTSUITE_BUILD_DIR " --prefix " + to);
    ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
  }
  EXPECT_EQ(fs::status(kept + "/share").permissions(), static_cast<fs::perms>(0750));

  CommandResult man =
      run_command(as_plain_user("MANPAGER=cat man -M " + prefix + "/share/man shooter"));
  EXPECT_EQ(man.exit_code, 0) << man.err;
  EXPECT_NE(man.out.find("shooter"), std::string::npos);
  CommandResult readme =
      run_command(as_plain_user("gzip -dc " + prefix + "/share/doc/textsuite/README.md.gz"));
  EXPECT_EQ(readme.out.rfind("# textsuite\n", 0), 0u) << readme.err;
  CommandResult version = run_command(as_plain_user(prefix + "/games/shooter --version"));
  EXPECT_EQ(version.out.rfind("shooter (textsuite) " TEXTSUITE_VERSION "\n", 0), 0u) << version.err;
}

// Two builds of one commit in two folders make the same program, stripped as the package holds
// it: no path of either folder is left in it, not even in the build id its debug data makes. The
// other folder is built as this one is (a packager's Release tree too), so only the folder differs.
TEST(Reproducible, TwoBuildFoldersMakeTheSameProgram) {
  FreshDirectory other;
  CommandResult build = run_command(
      TEXTSUITE_CMAKE " -S " TEXTSUITE_SOURCE_DIR " -B " + other.path() +
      " -DCMAKE_BUILD_TYPE=" TEXTSUITE_BUILD_TYPE " -DTEXTSUITE_TESTS=OFF > /dev/null && " +
      TEXTSUITE_CMAKE " --build " + other.path() + " --target bmp2wav -j 4 > /dev/null");
  ASSERT_EQ(build.exit_code, 0) << build.err;
  FreshDirectory stripped;
  const std::string ours = stripped.path() + "/ours", theirs = stripped.path() + "/theirs";
  ASSERT_EQ(run_command("strip -o " + ours + " " TEXTSUITE_BIN_DIR "/bmp2wav && strip -o " +
                        theirs + " " + other.path() + "/bin/bmp2wav")
                .exit_code,
            0);
  EXPECT_EQ(read_file(ours), read_file(theirs));
}

std::string control_field(const std::string& package, const std::string& name) {
  std::string value = run_command("dpkg-deb -f " + package + " " + name).out;
  return value.substr(0, value.find('\n'));
}

// One test, so that one packaging at a time runs the build tree's install.
TEST(DebianPackage, HoldsTheSuiteUnderUsrAndNamesWhatItNeeds) {
  FreshDirectory output;
  const std::string arch = run_command("dpkg --print-architecture").out;
  const std::string package = output.path() + "/textsuite_" TEXTSUITE_VERSION "-1_" +
                              arch.substr(0, arch.find('\n')) + ".deb";
  // Without SOURCE_DATE_EPOCH, as a packager runs it; the commit's date stands in.
  auto pack_into = [](const std::string& folder) {
    return run_command(std::string(kPrivateUmask) +
                       "env -u SOURCE_DATE_EPOCH " TEXTSUITE_CPACK
                       " -G DEB --config " TEXTSUITE_BUILD_DIR "/CPackConfig.cmake -B " +
                       folder);
  };
  CommandResult cpack = pack_into(output.path());
  ASSERT_EQ(cpack.exit_code, 0) << cpack.out << cpack.err;
  ASSERT_TRUE(fs::exists(package)) << cpack.out;

  // Packed again a second later, the package is the same to the byte.
  ::sleep(1);
  FreshDirectory again;
  ASSERT_EQ(pack_into(again.path()).exit_code, 0);
  EXPECT_EQ(read_file(again.path() + "/" + fs::path(package).filename().string()),
            read_file(package));

  // Built with Debian's hardening flags: lintian finds none of them missing.
  CommandResult lintian = run_command("lintian -I " + package);
  EXPECT_NE(lintian.out.find("textsuite"), std::string::npos)
      << "lintian (tools/setup test installs it): " << lintian.err;
  EXPECT_EQ(lintian.out.find("hardening"), std::string::npos) << lintian.out;

  const std::string listing = run_command("dpkg-deb -c " + package).out;
  for (const std::string& file : installed_files()) {
    EXPECT_NE(listing.find(" ./usr/" + file + "\n"), std::string::npos) << file << " in\n"
                                                                        << listing;
  }
  EXPECT_EQ(listing.find(" ./usr/local"), std::string::npos);
  std::istringstream entries(listing);
  for (std::string entry; std::getline(entries, entry);) {
    const std::string mode_and_owner = entry.substr(0, entry.find(' ', 11));
    EXPECT_TRUE(mode_and_owner == "drwxr-xr-x root/root" ||
                mode_and_owner == "-rwxr-xr-x root/root" ||
                mode_and_owner == "-rw-r--r-- root/root")
        << entry;
  }

  EXPECT_EQ(control_field(package, "Package"), "textsuite");
  EXPECT_EQ(control_field(package, "Version"), TEXTSUITE_VERSION "-1");
  // Debian's tools read the package's version from its changelog's latest entry.
  FreshDirectory unpacked;
  run_command("dpkg-deb -x " + package + " " + unpacked.path());
  CommandResult changelog = run_command(
      "gzip -dc " + unpacked.path() +
      "/usr/share/doc/textsuite/changelog.Debian.gz | dpkg-parsechangelog -l - -S Version");
  EXPECT_EQ(changelog.out, TEXTSUITE_VERSION "-1\n") << changelog.err;
  const std::string depends = control_field(package, "Depends");
  std::vector<std::string> needed = {"libasound2 (", "libc6 (", "libstdc++6 ("};
  for (const std::string& extra : words(TEXTSUITE_PACKAGE_DEPENDS)) needed.push_back(extra);
  for (const std::string& dependency : needed) {
    EXPECT_NE(depends.find(dependency), std::string::npos) << dependency << " in " << depends;
  }

  // The machine-readable copyright file names the suite's licence and every package the
  // programs need, each with the licence of what it gives them.
  const std::string copyright = read_file(unpacked.path() + "/usr/share/doc/textsuite/copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
                            "copyright-format/1.0/\n",
                            0),
            0u);
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026-2027 the textsuite developers\n"
                           "License: Expat\n"),
            std::string::npos);
  std::istringstream dependencies(depends);
  for (std::string dependency; std::getline(dependencies, dependency, ',');) {
    const size_t start = dependency.find_first_not_of(' ');
    const std::string name = dependency.substr(start, dependency.find(' ', start) - start);
    bool named = false;
    for (const char* before : {"(", ", "}) {
      for (const char* after : {")", ",", ":"}) {
        named |= copyright.find(before + name + after) != std::string::npos;
      }
    }
    EXPECT_TRUE(named) << name << " and its licence belong in tools/copyright";
  }
}

}  // namespace
}  // namespace con::testing
