// The plain standard streams of the converters, through a real process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

const std::string kStreamDemo = TEXTSUITE_TEST_BIN_DIR "/stream_demo";

// A running demo and the parent's ends of its two pipes, which the test closes itself.
struct Child {
  pid_t pid;
  int in;   // the child's standard input
  int out;  // the child's standard output
};

Child start() {
  int to_child[2], from_child[2];
  EXPECT_EQ(pipe(to_child), 0);
  EXPECT_EQ(pipe(from_child), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    // An inherited write end left open here would keep the child from ever seeing the end of its
    // own input.
    close(to_child[1]);
    close(from_child[0]);
    execl(kStreamDemo.c_str(), kStreamDemo.c_str(), nullptr);
    _exit(127);
  }
  close(to_child[0]);
  // Without this close, read_all would never reach the end of the output, even after the child
  // exits.
  close(from_child[1]);
  return {pid, to_child[1], from_child[0]};
}

std::string read_all(int fd) {
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

// A death by signal gives 128 plus its number, so an unhandled SIGINT would show as 130, not 255.
int exit_code(pid_t pid) {
  int status;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Streams, TextCrossesAsUtf8BothWays) {
  Child child = start();
  std::string line = "árvíztűrő tükörfúrógép\n";
  ASSERT_EQ(write(child.in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  close(child.in);
  EXPECT_EQ(read_all(child.out), "Írja be:\n" + line);
  EXPECT_EQ(exit_code(child.pid), 0);
}

TEST(Streams, CtrlCWhileReadingEndsWith255AndNoMessage) {
  Child child = start();
  char prompt[16];
  // Reading the prompt first also proves the demo is running before the signal goes out.
  ASSERT_GT(read(child.out, prompt, sizeof prompt), 0);  // it now waits for its line
  kill(child.pid, SIGINT);
  EXPECT_EQ(exit_code(child.pid), 255);
  EXPECT_EQ(read_all(child.out), "");
  // Input stays open until now, so the end of input cannot be what ended the child.
  close(child.in);
}

}  // namespace
