// Byte files, line input, the printer and the run-time error stop, on real host files.
#include "console/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "support/fresh_directory.h"
#include "support/virtual_run.h"

namespace con {
namespace {

using testing::read_file;
using testing::RunResult;
using testing::VirtualRun;
using testing::write_file;

// Each test works in a fresh directory of its own.
using Files = con::testing::InFreshDirectory;

// Opens the file of that name as `open` does.
RunResult open_with(void (*open)(ByteFile&), const std::string& name) {
  // An open that succeeds lets the program run to its end, which gives 0; one that fails stops it
  // with the error's number as the exit code.
  VirtualRun run;
  return run.plain_streams().run([&] {
    ByteFile f;
    assign_file(f, to_cp852(name));
    open(f);
  });
}

// A path that leads through an ordinary file ("present/below") gives 3, the same as a missing
// folder, and not the 2 of a missing file. A folder gives 5 whether it is opened for reading or
// for rewriting.
TEST_F(Files, OpenErrorsFromRealSituations) {
  std::filesystem::create_directory("folder");
  write_file("present", "x");
  struct Case {
    void (*open)(ByteFile&);
    const char* name;
    int code;
  } cases[] = {
      {reset_file, "missing", 2},
      {reset_file, "no/such/dir/file", 3},
      {reset_file, "present/below", 3},
      {reset_file, "folder", 5},
      {rewrite_file, "no/such/dir/file", 3},
      {rewrite_file, "folder", 5},
      {reset_file, "present", 0},
      {rewrite_file, "new", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(open_with(c.open, c.name).exit_code, c.code) << c.name;
}

// How reset_file opened the file: the descriptor's access mode, what was read, the exit code.
struct ResetOutcome {
  // The values before the run are ones that no successful open and read of these files would
  // leave, so a run that stopped early can be told apart.
  int access_mode = -1;
  char first = 0;
  int exit_code = -1;
};

// Resets "target", reads its first byte, then writes one byte over the second.
ResetOutcome reset_read_and_write() {
  // The program fills this through a reference, so what it noted before a run-time error is still
  // here after the stop. The read-only test depends on that: its run ends at write_byte.
  ResetOutcome got;
  VirtualRun run;
  got.exit_code = run.plain_streams()
                      .run([&] {
                        ByteFile f;
                        assign_file(f, "target");
                        reset_file(f);
                        // F_GETFL returns the status flags together with the access mode, so the
                        // mode has to be masked out before it is compared.
                        got.access_mode = fcntl(f.own.fd(), F_GETFL) & O_ACCMODE;
                        got.first = static_cast<char>(read_byte(f));
                        // Reading and writing share one position: after one byte is read, the W
                        // lands on the second, and "AB" becomes "AW".
                        write_byte(f, 'W');
                        close_file(f);
                      })
                      .exit_code;
  return got;
}

TEST_F(Files, ResetOpensForReadingAndWriting) {
  write_file("target", "AB");
  ResetOutcome got = reset_read_and_write();
  EXPECT_EQ(got.access_mode, O_RDWR);
  EXPECT_EQ(got.first, 'A');
  EXPECT_EQ(got.exit_code, 0);
  EXPECT_EQ(read_file("target"), "AW");
}

// File modes stop a write only for an ordinary user, so the run drops to one.
TEST_F(Files, ResetOpensAFileThatCannotBeWrittenForReadingAndAWriteStopsWith5) {
  write_file("target", "AB");
  chmod("target", 0444);
  // After the child has changed its user it must still be able to reach the file, which needs
  // search permission on the folder.
  chmod(dir_.c_str(), 0755);
  // Giving up root cannot be taken back, so it happens in a child process and the tests that
  // follow keep their rights.
  pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group goes first, because a process that has already given up root may no longer change
    // it. When the tests run as an ordinary user, nothing needs dropping.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(90);
    ResetOutcome got = reset_read_and_write();
    // 90 and 91 are kept apart from the run-time errors: 90 means that the user could not be
    // changed, 91 that the file was not opened read-only or gave the wrong byte. The expected 5
    // can therefore come just from the run itself.
    _exit(got.access_mode == O_RDONLY && got.first == 'A' ? got.exit_code : 91);
  }
  int status;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 5);
  EXPECT_EQ(read_file("target"), "AB");
}

TEST_F(Files, EveryByteValueWrittenAndReadBack) {
  VirtualRun run;
  std::string back;
  RunResult r = run.plain_streams().run([&] {
    ByteFile f;
    assign_file(f, "képek_ő.bin"_cp852);
    rewrite_file(f);
    // All 256 values go through, among them 0, 10, 13 and 26, so a translated line end or a byte
    // taken for the end of the file would show as a difference. The loop that reads back asks
    // eof() first, since a read past the end stops the run.
    for (int b = 0; b < 256; ++b) write_byte(f, static_cast<uint8_t>(b));
    close_file(f);
    reset_file(f);
    while (!eof(f)) back += static_cast<char>(read_byte(f));
    close_file(f);
  });
  EXPECT_EQ(r.exit_code, 0);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(back, all);
  EXPECT_EQ(read_file("képek_ő.bin"), all) << "the name reaches the host in UTF-8";
}

// A name read from the plain standard input opens exactly the file it names, in any script,
// never another file its code page form happens to name.
TEST_F(Files, ANameFromTheStreamOpensExactlyThatFile) {
  // These are the names that "señal.txt" and "图画.txt" would get if each letter missing from the
  // code page became a question mark. Opening a decoy would succeed, and just the content would
  // tell.
  write_file("se?al.txt", "decoy");
  write_file("??.txt", "decoy");
  for (const char* name : {"señal.txt", "图画.txt", "Жук.txt", "Ünnep.txt"}) {
    SCOPED_TRACE(name);
    // Each file holds its own name, so the bytes read back say which file was opened.
    write_file(name, name);
    VirtualRun run;
    std::string got;
    RunResult r = run.plain_streams().input(std::string(name) + "\n").run([&] {
      ByteFile f;
      assign_file(f, read_file_name());
      reset_file(f);
      while (!eof(f)) got += static_cast<char>(read_byte(f));
    });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(got, name);
  }
  VirtualRun run;
  // The same must hold when the file does not exist yet: ñ is not in the code page, but the new
  // file's name has to keep it. The file is left open, so the byte is written out when the run
  // ends.
  run.plain_streams().input("új_ñ.txt\n").run([] {
    ByteFile f;
    assign_file(f, read_file_name());
    rewrite_file(f);
    write_byte(f, 'n');
  });
  EXPECT_EQ(read_file("új_ñ.txt"), "n") << "a new file gets the name as given";
}

TEST_F(Files, LongNameIsUsedWhole) {
  std::string name(120, 'n');
  write_file(name, "whole");
  // A name cut to 79 characters would open this file without an error; the first byte, w or c,
  // tells the two apart.
  write_file(name.substr(0, 79), "cut");
  VirtualRun run;
  uint8_t first = 0;
  run.plain_streams().run([&] {
    ByteFile f;
    assign_file(f, name);
    reset_file(f);
    first = read_byte(f);
  });
  EXPECT_EQ(first, 'w');
}

// The second read stops the program, so "never" does not appear. What was written earlier must
// come out ahead of the message.
TEST_F(Files, StopsOnReadPastTheEndWithTheMessage) {
  write_file("one", "1");
  VirtualRun run;
  RunResult r = run.plain_streams().run([] {
    ByteFile f;
    assign_file(f, "one");
    reset_file(f);
    read_byte(f);
    write_text("before");
    write_line();
    read_byte(f);
    write_text("never");
  });
  EXPECT_EQ(r.exit_code, 100);
  EXPECT_EQ(run.output(), "before\nRuntime error 100 at 0000:0012.\n");
}

TEST_F(Files, ANewFileStandsAtItsEnd) {
  VirtualRun run;
  bool at_end = false;
  RunResult r = run.plain_streams().run([&] {
    ByteFile f;
    assign_file(f, "new");
    rewrite_file(f);
    at_end = eof(f);
  });
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(at_end);
}

// The two states have their own errors: 102 for a file that was given no name, 103 for one that
// has a name but was not opened.
TEST_F(Files, UnassignedAndUnopenedFiles) {
  VirtualRun run;
  EXPECT_EQ(run.plain_streams()
                .run([] {
                  ByteFile f;
                  reset_file(f);
                })
                .exit_code,
            102);
  VirtualRun again;
  EXPECT_EQ(again.plain_streams()
                .run([] {
                  ByteFile f;
                  assign_file(f, "x");
                  close_file(f);
                })
                .exit_code,
            103);
}

TEST_F(Files, FullDiskGives101AndKeepsWhatWasWritten) {
  VirtualRun run;
  RunResult r = run.plain_streams().run([] {
    ByteFile f;
    // On Linux this device can be opened, but each write to it fails as if the disk were full.
    assign_file(f, "/dev/full");
    rewrite_file(f);
    write_byte(f, 1);
    close_file(f);
  });
  EXPECT_EQ(r.exit_code, 101);

  // Nor is a full disk missed when the program stops with the file open.
  VirtualRun left_open;
  // The byte is still unwritten when halt(0) is called, so the failure turns up during the
  // closing, and its 101 has to replace the 0 the program asked for.
  EXPECT_EQ(left_open.plain_streams()
                .run([] {
                  ByteFile f;
                  assign_file(f, "/dev/full");
                  rewrite_file(f);
                  write_byte(f, 1);
                  halt(0);
                })
                .exit_code,
            101);

  // A program that stops without closing still leaves its bytes on disk.
  VirtualRun stopped;
  stopped.plain_streams().run([] {
    ByteFile f;
    assign_file(f, "partial");
    rewrite_file(f);
    for (int i = 0; i < 1000; ++i) write_byte(f, 'p');
    halt(7);
  });
  EXPECT_EQ(read_file("partial"), std::string(1000, 'p'));
}

// A named pipe whose reader is there but takes nothing: its buffer is full from the start.
int fill_pipe(const char* path) {
  // The pipe must not exist yet, so the caller removes it after each use.
  mkfifo(path, 0600);
  // Opening for both reading and writing returns without waiting for a partner and makes this
  // descriptor the reader that a later writer finds. Without O_NONBLOCK the write that finds the
  // pipe full would hang instead of failing, and the loop below would not end.
  int reader = open(path, O_RDWR | O_NONBLOCK);
  std::string block(4096, 'x');
  while (write(reader, block.data(), block.size()) > 0) {
  }
  // The caller has to keep this open during the run, because it is the pipe's reader, and close it
  // afterwards.
  return reader;
}

TEST_F(Files, AStopAskedForWhileAFileLeftOpenIsFlushedAtHaltIsThatStop) {
  // Ctrl-C, or a termination signal, while the last bytes wait for the pipe: the bytes are
  // lost, so the run must not end as a clean exit.
  struct Case {
    const char* what;
    bool ctrl_c;
    int code;
  } cases[] = {{"Ctrl-C", true, 255}, {"SIGTERM", false, 128 + SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int reader = fill_pipe("pipe");
    VirtualRun run;
    // Both stops are asked for before the program starts, yet they must take effect as late as the
    // flush in halt(0), where the byte cannot go into the full pipe. The exit code is then 255 for
    // the key, or 128 plus the signal's number.
    if (c.ctrl_c) {
      run.ctrl_break();
    } else {
      request_termination(SIGTERM);
    }
    RunResult r = run.run([] {
      ByteFile f;
      assign_file(f, "pipe");
      rewrite_file(f);
      write_byte(f, 'z');
      halt(0);
    });
    EXPECT_EQ(r.exit_code, c.code);
    if (c.ctrl_c) {
      EXPECT_EQ(run.text_at(1, 1, 2), "^C");
    }
    // Once the last descriptor is closed the pipe's content is gone; with the name removed as
    // well, the next case makes and fills a new one.
    close(reader);
    unlink("pipe");
  }
}

TEST_F(Files, TooManyOpenFilesGives4) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' own reports need the descriptors this test uses up";
#endif
  write_file("f", "x");
  // The lowered limit and the used-up descriptors would last for the rest of the process, so they
  // are confined to a child.
  pid_t child = fork();
  if (child == 0) {
    // Set up before the descriptors run out, so that the open in reset_file is what meets the
    // shortage.
    VirtualRun run;
    rlimit limit{32, 32};
    setrlimit(RLIMIT_NOFILE, &limit);
    // Takes every descriptor number still free below 32. The last dup fails, and from then on an
    // open has no number to get.
    while (dup(0) >= 0) {
    }
    // _exit hands the code to the parent without running the exit handlers that the child
    // inherited from the test program.
    _exit(run.plain_streams()
              .run([] {
                ByteFile f;
                assign_file(f, "f");
                reset_file(f);
              })
              .exit_code);
  }
  int status;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 4);
}

TEST_F(Files, IoResultTakesTheCodeInsteadOfStopping) {
  VirtualRun run;
  int first = -1, second = -1;
  RunResult r = run.plain_streams().run([&] {
    ByteFile f;
    assign_file(f, "missing");
    // With the checks off, the failed open leaves its code, 2, waiting and the program goes on.
    // io_result() returns the code and clears it, so the second call gives 0. Turning the checks
    // on again does not itself stop the program for a waiting code.
    set_io_checks(false);
    reset_file(f);
    set_io_checks(true);
    first = io_result();
    second = io_result();
  });
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
}

TEST_F(Files, EmptyNamesAreTheStandardStreams) {
  VirtualRun run;
  run.input("AB");
  RunResult r = run.plain_streams().run([] {
    ByteFile in, out;
    assign_file(in, "");
    assign_file(out, "");
    reset_file(in);
    rewrite_file(out);
    while (!eof(in)) write_byte(out, static_cast<uint8_t>(read_byte(in) + 1));
    // Closing a file that stands for a standard stream must leave the stream itself usable, as the
    // text written afterwards proves.
    close_file(out);
    close_file(in);
    write_text("still open");
  });
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(run.output(), "BCstill open");
}

TEST(ConsoleAsFile, ScreenProgramsReadTheKeyboardAndWriteTheScreen) {
  VirtualRun run;
  // The 4 is Ctrl-D, which ends the keyboard's input. eof() turns true there without handing the
  // key to the program, and a read after it fails with 100, as at the end of a disk file.
  run.type("hi").key(4);
  std::string got;
  RunResult r = run.run([&] {
    ByteFile in, out;
    assign_file(in, "");
    assign_file(out, "");
    reset_file(in);
    rewrite_file(out);
    while (!eof(in)) got += static_cast<char>(read_byte(in));
    write_byte(out, 'O');
    write_byte(out, 'K');
    read_byte(in);  // past Ctrl-D: the end of the input
  });
  EXPECT_EQ(got, "hi");
  // "OK" begins in the first column, so the keys read through the file were not echoed on the
  // screen.
  EXPECT_EQ(run.text_at(1, 1, 2), "OK");
  EXPECT_EQ(r.exit_code, 100);
}

// The 45 characters beyond the limit are dropped and do not come back as the next line. The
// carriage return before a line feed is removed, and a fourth read, past the last line, gives an
// empty text without an error.
TEST(LineInput, ReadLineKeepsAtMost255AndGivesEmptyAtTheEnd) {
  VirtualRun run;
  run.input("first\r\n" + std::string(300, 'y') + "\nárvíztűrő\n");
  std::vector<std::string> lines;
  run.plain_streams().run([&] {
    for (int i = 0; i < 4; ++i) lines.push_back(read_line());
  });
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], std::string(255, 'y'));
  EXPECT_EQ(lines[2], "árvíztűrő"_cp852);
  EXPECT_EQ(lines[3], "");
}

// A number is read as 32 bits and its low 16 bits are then taken as signed: 65636 gives 100, 40000
// gives -25536, and 2147483647, whose low half is all ones, gives -1. Blank lines before the
// number are skipped, and an input that ends without one gives 0. The mark for an error, -1000000,
// lies outside 16 bits, so it cannot be mistaken for a value.
TEST(LineInput, ReadIntTable) {
  struct Case {
    std::string input;
    int value;  // -1000000: error 106
  } cases[] = {
      {"42\n", 42},
      {"  -17 rest of line\n", -17},
      {"+5\n", 5},
      {"$1F\n", 31},
      {"$ff\n", 255},
      {"\n\n  \n7\n", 7},
      {"65636\n", 100},            // cut to 16 bits
      {"40000\n", 40000 - 65536},  // signed
      {"2147483647\n", -1},
      {"2147483648\n", -1000000},  // beyond 32 bits
      {"-2147483648\n", 0},
      {"$FFFFFFFF\n", -1},
      {"$100000000\n", -1000000},
      {"12a\n", -1000000},
      {"$\n", -1000000},
      {"-\n", -1000000},
      {"abc\n", -1000000},
      {std::string(33, '1') + "\n", -1000000},
      {"", 0},  // end of input
      {"\n \n", 0},
  };
  for (const Case& c : cases) {
    VirtualRun run;
    run.input(c.input);
    int value = 0;
    RunResult r = run.plain_streams().run([&] { value = read_int(); });
    if (c.value == -1000000) {
      EXPECT_EQ(r.exit_code, 106) << c.input;
    } else {
      EXPECT_EQ(r.exit_code, 0) << c.input;
      EXPECT_EQ(value, c.value) << c.input;
    }
  }
}

// The 2 and the 3 are lost with their line, so the read_line that follows starts at "next" and not
// at the leftover.
TEST(LineInput, ReadIntDropsTheRestOfItsLine) {
  VirtualRun run;
  run.input("1 2 3\nnext\n");
  int number = 0;
  std::string line;
  run.plain_streams().run([&] {
    number = read_int();
    line = read_line();
  });
  EXPECT_EQ(number, 1);
  EXPECT_EQ(line, "next");
}

TEST_F(Files, PrinterAppendsRawBytesToItsTarget) {
  write_file("printout", "old\n");
  VirtualRun run;
  run.printer_target(dir_ + "/printout");
  RunResult r = run.plain_streams().run([] {
    Printer& printer = open_printer();
    write_text(printer, "ő"_cp852);
    write_char(printer, 0);
    write_line(printer);
  });
  EXPECT_EQ(r.exit_code, 0);
  // The old content stays, and the new bytes follow as they are: ő as its code page byte, the
  // zero, and a line end of carriage return and line feed. The length is given because the text
  // holds a zero byte, at which it would otherwise be cut.
  EXPECT_EQ(read_file("printout"), std::string("old\n\x8b\0\r\n", 8));
}

TEST_F(Files, PrinterWithoutSettingWritesTheFileLpt1) {
  VirtualRun run;
  run.printer_target("");
  run.plain_streams().run([] { write_text(open_printer(), "P"); });
  EXPECT_EQ(read_file("LPT1"), "P");
}

TEST_F(Files, PrinterCommandGetsTheBytes) {
  VirtualRun run;
  // The bar makes the rest a command for the shell, as its redirection shows. The file can be read
  // right after the run because the run waits for the command to finish.
  run.printer_target("|cat > piped");
  RunResult r = run.plain_streams().run([] { write_text(open_printer(), "to the command"); });
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read_file("piped"), "to the command");
}

// A target that cannot be opened gives 152, and a file that takes no more gives 159. A command
// that leaves its input unread gives 160 even though it ends with success.
TEST_F(Files, PrinterDeviceErrors) {
  struct Case {
    std::string target;
    int code;
  } cases[] = {{"/no/such/printer", 152}, {"/dev/full", 159}, {"|exit 0", 160}};
  for (const Case& c : cases) {
    VirtualRun run;
    run.printer_target(c.target);
    RunResult r = run.plain_streams().run([] {
      Printer& printer = open_printer();
      for (int i = 0; i < 200000; ++i) write_char(printer, 'x');
    });
    EXPECT_EQ(r.exit_code, c.code) << c.target;
  }
}

// The command is waited for as the printer closes at the end; one that cannot run, fails or
// stops reading is a write fault, and its last complaint follows the message.
TEST_F(Files, APrinterCommandThatFailsIsAWriteFault) {
  struct Case {
    std::string command;
    int bytes;
    int code;
    std::string complaint;  // the line after the message
  } cases[] = {
      {"|cat >/dev/null", 200000, 0, ""},
      {"|exit 3", 10, 160, ""},
      {"|no-such-command", 10, 160, "no-such-command: not found"},
      {"|cat >/dev/null; echo jammed >&2; exit 3", 10, 160, "jammed"},
      {"|head -c 100 >/dev/null", 200000, 160, ""},
      {"|kill -9 $$", 10, 160, ""},
  };
  // With 10 bytes the pipe has room, so the fault shows in how the command ended: its exit code,
  // or the signal by which the shell kills itself. With 200000 the pipe fills up, so "head", which
  // takes 100 and ends with success, is found out by the input it did not read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    VirtualRun run;
    run.printer_target(c.command);
    RunResult r = run.plain_streams().run([&] {
      Printer& printer = open_printer();
      for (int i = 0; i < c.bytes; ++i) write_char(printer, 'x');
    });
    EXPECT_EQ(r.exit_code, c.code);
    const std::string output = run.output();
    if (c.code == 0) {
      EXPECT_EQ(output, "");
      continue;
    }
    // Compares the message up to the last digit of its address, which is left open.
    EXPECT_EQ(output.substr(0, 29), "Runtime error 160 at 0000:002") << output;
    size_t second_line = output.find('\n') + 1;
    // The search starts at 1, past the message at the very beginning, so it finds any second one.
    // A write fault met while printing must not be reported again at the closing.
    EXPECT_EQ(output.find("Runtime error", 1), std::string::npos) << "once: " << output;
    if (!c.complaint.empty()) {
      EXPECT_NE(output.find(c.complaint, second_line), std::string::npos) << output;
      EXPECT_EQ(output.back(), '\n');
    }
  }
}

TEST(Printer, ACommandThatHoldsTheEndUpEndsOnCtrlC) {
  VirtualRun run;
  run.printer_target("|sleep 5");  // takes its input, then keeps the program waiting
  run.ctrl_break();
  RunResult r = run.run([] {
    write_text(open_printer(), "x");
    write_text("LAST");
    halt(0);
  });
  EXPECT_EQ(r.exit_code, 255);
  // "LAST" fills columns 1 to 4, and ^C follows it. The break therefore took effect while the end
  // of the run was waiting for the command, and its 255 replaced the 0 of halt.
  EXPECT_EQ(run.text_at(5, 1, 2), "^C");
}

// The text is short enough to wait in the buffer, so the fault comes up after the program has
// already asked to end with 0. The code becomes 159, and the message still reaches the screen.
TEST(Printer, AFailureAtTheLastFlushIsReportedAfterHalt) {
  VirtualRun run;
  run.printer_target("/dev/full");
  RunResult r = run.run([] {
    write_text(open_printer(), "lost");
    halt(0);
  });
  EXPECT_EQ(r.exit_code, 159);
  EXPECT_EQ(run.text_at(1, 1, 14), "Runtime error ");
}

TEST(Printer, BytesReachTheTargetWhenTheProgramWaitsForAKey) {
  VirtualRun run;
  // One key for two reads: the run stalls at the second, so the program does not get to an end of
  // its own that would close the printer.
  run.key('k');
  run.run([] {
    write_text(open_printer(), "early");
    read_key();  // the printer is flushed before the program waits
    read_key();
  });
  EXPECT_EQ(run.printer(), "early");
}

}  // namespace
}  // namespace con
