// The job around the PDF: a stop signal keeps the pages received so far, a failure keeps the
// file that was there, and nothing of the job is left behind either way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "printout.h"
#include "support/fresh_directory.h"
#include "support/shell_command.h"
#include "support/virtual_run.h"

namespace lpt2pdf::testing {
namespace {

using con::testing::read_file;
using con::testing::run_command;
using con::testing::write_file;
using Strings = std::vector<std::string>;
using Lpt2pdfJob = con::testing::InFreshDirectory;

// What is in the current folder, hidden files too, by name.
Strings files_here() {
  Strings names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// lpt2pdf reading a pipe the test writes, its standard output to a file.
class RunningJob {
 public:
  RunningJob(const std::string& arguments, const std::string& standard_output) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[0], STDIN_FILENO);
      const int out = ::open(standard_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      // As a printer command is started: whatever the test runner ignores, these signals act.
      for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
      const std::string command = std::string("exec ") + kProgram + " " + arguments;
      ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(fds[0]);
    input_ = fds[1];
  }
  ~RunningJob() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) wait_status();
  }

  // Returns once lpt2pdf has read all of the bytes.
  void send(const std::string& bytes) {
    ASSERT_EQ(::write(input_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    for (;;) {
      int unread = 0;
      ASSERT_EQ(::ioctl(input_, FIONREAD, &unread), 0);
      if (unread == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  int wait_status() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

TEST_F(Lpt2pdfJob, AStopSignalKeepsThePagesReceivedAsACompletePdf) {
  struct Case {
    int signal;
    const char* arguments;
    const char* pdf;  // where the PDF ends up
  } cases[] = {
      {SIGTERM, "-p letter -o x.pdf", "x.pdf"},
      {SIGINT, "-p letter -o x.pdf", "x.pdf"},
      {SIGHUP, "-p letter -o x.pdf", "x.pdf"},
      {SIGTERM, "-p letter -o -", "stdout.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + ", " + c.arguments);
    for (const std::string& name : files_here()) std::filesystem::remove(name);
    write_file("x.pdf", "the last printout");
    {
      RunningJob job(c.arguments, "stdout.pdf");
      job.send("first page\r\n\fsecond page\r\n\f");
      // Until the job ends, the file of that name is what it was.
      EXPECT_EQ(read_file("x.pdf"), "the last printout");
      EXPECT_EQ(read_file("stdout.pdf"), "");
      ::kill(job.pid(), c.signal);
      const int status = job.wait_status();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    }
    EXPECT_EQ(files_here(), (Strings{"stdout.pdf", "x.pdf"}));
    EXPECT_EQ(run_command(std::string("qpdf --check ") + c.pdf).exit_code, 0);
    const Printout pdf = read_pdf(c.pdf);
    EXPECT_EQ(pdf.pages, 2);
    EXPECT_EQ(pdf.texts(), (Strings{"first", "page", "second", "page"}));
  }
}

// The end of the input finishes a page not ejected yet, and a signal while the job waits for
// more does the same.
TEST_F(Lpt2pdfJob, APageNotEjectedWhenTheSignalComesIsPrinted) {
  {
    RunningJob job("-p letter -o x.pdf", "stdout.pdf");
    job.send("page one\fpage two, half");
    ::kill(job.pid(), SIGTERM);
    job.wait_status();
  }
  EXPECT_EQ(read_pdf("x.pdf").texts(), (Strings{"page", "one", "page", "two,", "half"}));
}

// A file system that takes no more than a few kilobytes from the job.
TEST_F(Lpt2pdfJob, AFailedWriteKeepsTheFileThatWasThereAndLeavesNothing) {
  std::string listing;
  for (int line = 0; line < 6000; ++line) listing += "line " + std::to_string(line) + "\r\n";
  write_file("in.bin", listing);
  struct Case {
    const char* arguments;
  } cases[] = {{"-o old.pdf in.bin"}, {"-o - in.bin > stdout.pdf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    write_file("old.pdf", "kept");
    std::filesystem::remove("stdout.pdf");
    const con::testing::CommandResult r = run_command("trap '' XFSZ; ulimit -f 16; TMPDIR=. exec " +
                                                      std::string(kProgram) + " " + c.arguments);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(read_file("old.pdf"), "kept");
    EXPECT_EQ(read_file("stdout.pdf"), "");
    Strings left = files_here();
    std::erase(left, "stdout.pdf");
    EXPECT_EQ(left, (Strings{"in.bin", "old.pdf"}));
  }
}

// A closed standard output is a write failure reported as such, with nothing left behind.
TEST_F(Lpt2pdfJob, AClosedStandardOutputIsAnErrorAndLeavesNothing) {
  write_file("in.bin", "text\r\n");
  const con::testing::CommandResult r =
      run_command("TMPDIR=. timeout 60 " + std::string(kProgram) + " in.bin >&-");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "lpt2pdf: cannot write the standard output: Bad file descriptor\n");
  EXPECT_EQ(files_here(), Strings{"in.bin"});
}

TEST_F(Lpt2pdfJob, AReplacedFileKeepsItsPermissionsAndItsLinks) {
  write_file("printout.pdf", "old");
  ::chmod("printout.pdf", 0640);
  std::filesystem::create_symlink("printout.pdf", "link.pdf");
  write_file("in.bin", "text\r\n");
  EXPECT_EQ(run_command(std::string(kProgram) + " -o link.pdf in.bin").exit_code, 0);
  EXPECT_EQ(files_here(), (Strings{"in.bin", "link.pdf", "printout.pdf"}));
  EXPECT_TRUE(std::filesystem::is_symlink("link.pdf"));
  EXPECT_EQ(read_pdf("printout.pdf").texts(), Strings{"text"});
  struct stat st {};
  ::stat("printout.pdf", &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Lpt2pdfJob, NoUsableFontIsAnErrorBeforeAnythingIsWritten) {
  write_file("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><cachedir>" + dir_ +
                               "/cache</cachedir></fontconfig>");
  write_file("in.bin", "text\r\n");
  const con::testing::CommandResult r =
      run_command("FONTCONFIG_FILE=" + dir_ + "/fonts.conf " + kProgram + " -o x.pdf in.bin");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "lpt2pdf: no usable font: fontconfig offers no TrueType face for \"Liberation "
            "Mono,monospace\" (install fonts-liberation2)\n");
  EXPECT_FALSE(std::filesystem::exists("x.pdf"));
}

}  // namespace
}  // namespace lpt2pdf::testing
