// The fault sweeps: the N-th host write, open or close of a real program fails, for every N
// along a picture save, a film of three frames, a plotter run and a print. Each run stops with
// the failing call's own code, says so once, and leaves every byte it wrote before on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/fresh_directory.h"
#include "support/pty_session.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace {

using con::testing::CommandResult;
using con::testing::FreshDirectory;
using con::testing::PtySession;
using con::testing::read_file;
using con::testing::run_command;
using con::testing::shell_quoted;
using con::testing::write_file;

const std::string kShim = TEXTSUITE_TEST_BIN_DIR "/libfault_shim.so";
constexpr int kAskedAgain = -2;  // printfile's own answer to a file that does not open
constexpr int kLongestSweep = 64;
constexpr size_t kFrameBytes = 1920;
constexpr int kPrinterWriteFault = 160;

// How one run ended: its exit code and what it said (its screen or its standard output).
struct Outcome {
  int exit_code = -1;
  std::string said;
};

// A scenario runs the program in `dir` with the settings given, after preparing its files.
struct Scenario {
  const char* name;
  std::function<void(const std::string& dir)> prepare;
  std::function<Outcome(const std::string& dir, const std::vector<std::string>& settings)> run;
  std::vector<std::string> outputs;            // the files it writes, relative to its directory
  std::map<std::string, std::set<int>> codes;  // by kind of call: the codes a failure may give
  // What the first output must hold after the failure of that call, where it is known: the
  // whole of each step made before it.
  std::function<size_t(const std::string& call, int at, size_t clean_size)> kept = nullptr;
};

std::vector<std::string> fault_settings(const std::string& dir, const std::string& call, int at) {
  std::vector<std::string> settings = {"LD_PRELOAD=" + kShim, "FAULT_CALL=" + call,
                                       "FAULT_AT=" + std::to_string(at), "FAULT_DIR=" + dir,
                                       "FAULT_REPORT=" + dir + "/../fault_report"};
#ifdef __SANITIZE_ADDRESS__
  settings.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
#endif
  return settings;
}

Outcome on_terminal(const std::string& program, const std::string& dir,
                    const std::vector<std::string>& settings,
                    const std::function<int(PtySession&)>& dialogue) {
  PtySession session(std::string(TEXTSUITE_BIN_DIR) + "/" + program, settings, dir);
  Outcome outcome;
  outcome.exit_code = dialogue(session);
  if (outcome.exit_code != kAskedAgain) outcome.exit_code = session.wait_exit();
  outcome.said = session.screen_text();
  return outcome;
}

// Waits for the text, or for the run-time error that a failure before it shows instead.
bool reached(PtySession& session, const std::string& text) {
  session.wait_until([&] {
    const std::string screen = session.screen_text();
    return screen.find(text) != std::string::npos ||
           screen.find("Runtime error") != std::string::npos;
  });
  return session.wait_for_text(text, 0);
}

// Types the keys once the program has drawn its title, and waits for its end.
std::function<int(PtySession&)> typed_after(const std::string& title, const std::string& keys) {
  return [=](PtySession& session) {
    if (reached(session, title)) session.type(keys);
    return 0;
  };
}

Outcome plotter_run(const std::string& dir, const std::vector<std::string>& settings) {
  write_file(dir + "/answers", "hang.wav\nhang.bmp\n0\n");
  std::string command = "cd " + shell_quoted(dir) + " &&";
  for (const std::string& setting : settings) {
    const size_t is = setting.find('=');
    command += " " + setting.substr(0, is + 1) + shell_quoted(setting.substr(is + 1));
  }
  CommandResult r = run_command(command + " " TEXTSUITE_BIN_DIR "/wav2bmp <answers");
  return {r.exit_code, r.out};
}

// printfile from its title to one printed file and the exit; a file that fails to open is
// asked for again, as the program does for any such file.
int print_one_file(PtySession& session) {
  if (!reached(session, "Nyomtató program")) return 0;
  session.send(" ");
  if (!reached(session, "Írja be")) return 0;
  session.send("in.txt\r");
  session.wait_until([&] {
    const std::string text = session.screen_text();
    return text.find("Tegye be") != std::string::npos ||
           text.find("A file nem létezik") != std::string::npos ||
           text.find("Runtime error") != std::string::npos;
  });
  if (session.screen_text().find("A file nem létezik") != std::string::npos) return kAskedAgain;
  session.send("\r2");
  return 0;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

void expect_sweep(const Scenario& scenario) {
  SCOPED_TRACE(scenario.name);
  std::map<std::string, std::string> clean;
  {
    FreshDirectory fresh;
    const std::string dir = fresh.path() + "/run";
    std::filesystem::create_directory(dir);
    scenario.prepare(dir);
    Outcome outcome = scenario.run(dir, {});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.said;
    for (const std::string& file : scenario.outputs) clean[file] = read_file(dir + "/" + file);
  }
  for (const auto& [call, codes] : scenario.codes) {
    bool fired = true;
    int at = 1;
    for (; fired && at <= kLongestSweep; ++at) {
      SCOPED_TRACE(call + " " + std::to_string(at));
      FreshDirectory fresh;
      const std::string dir = fresh.path() + "/run";
      std::filesystem::create_directory(dir);
      scenario.prepare(dir);
      Outcome outcome = scenario.run(dir, fault_settings(dir, call, at));
      fired = read_file(fresh.path() + "/fault_report").find("fired") != std::string::npos;
      if (!fired) {
        EXPECT_EQ(outcome.exit_code, 0) << "past the last " << call << ": " << outcome.said;
        continue;
      }
      EXPECT_TRUE(codes.count(outcome.exit_code)) << "exit " << outcome.exit_code << "\n"
                                                  << outcome.said;
      if (outcome.exit_code > 0) {
        char message[48];
        std::snprintf(message, sizeof message, "Runtime error %03d at 0000:00", outcome.exit_code);
        EXPECT_EQ(count_of(outcome.said, "Runtime error"), 1u) << outcome.said;
        EXPECT_EQ(count_of(outcome.said, message), 1u) << outcome.said;
        EXPECT_EQ(count_of(outcome.said, "0000:0000"), 0u) << outcome.said;
        if (call == "close" && outcome.exit_code == kPrinterWriteFault) {
          EXPECT_EQ(count_of(outcome.said, "at 0000:0022."), 1u) << "the printer's close named";
        }
      }
      if (scenario.kept) {
        const std::string& first = scenario.outputs.front();
        EXPECT_EQ(read_file(dir + "/" + first).size(), scenario.kept(call, at, clean[first].size()))
            << first;
      }
      for (const std::string& file : scenario.outputs) {
        const std::string written = read_file(dir + "/" + file);
        EXPECT_EQ(written, clean[file].substr(0, written.size())) << file << " is not a prefix";
      }
    }
    EXPECT_FALSE(fired) << "the sweep of " << call << " did not reach the end";
    EXPECT_GT(at, 2) << "no " << call << " failed at all";
  }
}

void no_files(const std::string&) {}

TEST(FaultSweep, PictureSave) {
  expect_sweep(
      {"picture save",
       no_files,
       [](const std::string& dir, const std::vector<std::string>& settings) {
         return on_terminal("draw", dir, settings,
                            typed_after("RAJZOLÓ PROGRAM", "xa\r1kep.pic\r\x1b"));
       },
       {"kep.pic"},
       {{"write", {101}}, {"open", {4}}, {"close", {101}}},
       [](const std::string& call, int, size_t whole) { return call == "close" ? whole : 0; }});
}

TEST(FaultSweep, FilmOfThreeFrames) {
  expect_sweep({"film",
                no_files,
                [](const std::string& dir, const std::vector<std::string>& settings) {
                  return on_terminal(
                      "draw", dir, settings,
                      typed_after("RAJZOLÓ PROGRAM", "x\r62film.flm\ra\r1a\r1a\r1\r34"));
                },
                {"film.flm"},
                {{"write", {101}}, {"open", {4}}, {"close", {101}}},
                [](const std::string& call, int at, size_t whole) {
                  if (call == "close") return whole;
                  return call == "write" ? (at - 1) * kFrameBytes : 0;  // the frames before
                }});
}

TEST(FaultSweep, PlotterRun) {
  expect_sweep({"plotter",
                [](const std::string& dir) {
                  write_file(dir + "/ures.bmp", read_file(TEXTSUITE_DATA_DIR "/ures.bmp"));
                  std::string sound(64 + 2115, '\0');
                  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<char>(i * 7);
                  write_file(dir + "/hang.wav", sound);
                },
                plotter_run,
                {"hang.bmp"},
                {{"write", {101}}, {"open", {4}}, {"close", {101}}}});
}

TEST(FaultSweep, PrintfileRun) {
  expect_sweep({"printfile",
                [](const std::string& dir) {
                  write_file(dir + "/in.txt", "els\x8b sor\r\n" + std::string(200, 'x') + "\r\n");
                },
                [](const std::string& dir, const std::vector<std::string>& settings) {
                  std::vector<std::string> all = settings;
                  all.push_back("LPT1=" + dir + "/printout");
                  return on_terminal("printfile", dir, all, print_one_file);
                },
                {"printout"},
                {{"write", {159}}, {"open", {152, kAskedAgain}}, {"close", {101, 160}}},
                [](const std::string& call, int, size_t whole) {
                  return call == "close" ? whole : 0;  // the print is out before any close
                }});
}

// Saved frame by frame, a film of a hundred frames goes to the host in one write a frame.
TEST(HostWrites, AFilmOfAHundredFramesSendsEachFrameOnce) {
  constexpr int kFrames = 100;
  FreshDirectory fresh;
  const std::string dir = fresh.path() + "/run";
  std::filesystem::create_directory(dir);
  std::string keys = "x\r62film.flm\r";
  for (int frame = 0; frame < kFrames; ++frame) keys += frame % 2 ? "a\r1" : "_\r1";
  keys += "\r34";
  Outcome outcome = on_terminal("draw", dir, fault_settings(dir, "none", 0),
                                typed_after("RAJZOLÓ PROGRAM", keys));
  ASSERT_EQ(outcome.exit_code, 0) << outcome.said;
  EXPECT_EQ(read_file(dir + "/film.flm").size(), (kFrames + 1) * kFrameBytes);
  EXPECT_EQ(read_file(fresh.path() + "/fault_report"),
            "writes " + std::to_string(kFrames + 1) + "\n")
      << "a write for each frame and one for the end frame";
}

}  // namespace
