// The console operations through the virtual-time back end.
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/files.h"
#include "console/run/runtime.h"
#include "console/run/stop.h"
#include "support/virtual_run.h"

namespace con {
namespace {

using testing::RunResult;
using testing::ToneEvent;
using testing::VirtualRun;

// Three keys take four reads: the arrow gives 0 first and its scan code, 72, at the next read. A
// program that reads once for each key would take the 72 for a letter.
TEST(Console, KeysWaitInOrderAndExtendedKeysComeInTwoReads) {
  VirtualRun run;
  run.key('a').extended(kScanUp).key(kKeyEnter);
  std::vector<int> got;
  RunResult r = run.run([&] {
    for (int i = 0; i < 4; ++i) got.push_back(read_key());
    halt(3);
  });
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(got, (std::vector<int>{'a', 0, 72, 13}));
}

// The key is stamped 500 ms. After 499 ms of delay it is still unseen, and one more millisecond
// brings the clock exactly to its time, which already counts as pressed.
TEST(Console, KeyPressedSeesKeysOnlyFromTheirTime) {
  VirtualRun run;
  run.at(500).key('x');
  std::vector<bool> seen;
  run.run([&] {
    seen.push_back(key_pressed());
    delay_ms(499);
    seen.push_back(key_pressed());
    delay_ms(1);
    seen.push_back(key_pressed());
  });
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));
}

// The first read moves the clock straight to 1234. The second finds no key left in the script, so
// the run ends as stalled, with the clock where it was, instead of waiting for ever.
TEST(Console, ReadKeyJumpsTheClockAndAnEmptyScriptStalls) {
  VirtualRun run;
  run.at(1234).key('k');
  RunResult r = run.run([] {
    read_key();
    read_key();
  });
  EXPECT_TRUE(r.stalled);
  EXPECT_EQ(run.now_ms(), 1234);
}

// The refused 18 Hz leaves no event and does not silence the 440 Hz before it, so the one tone
// lasts 300 + 20 = 320 ms.
TEST(Console, TonesAreRecordedWithTheirTimes) {
  VirtualRun run;
  run.run([] {
    tone_on(440);
    delay_ms(300);
    tone_on(18);  // too low for the timer: the tone goes on
    delay_ms(20);
    tone_off();
  });
  EXPECT_EQ(run.tones(), (std::vector<ToneEvent>{{0, 440}, {320, 0}}));
}

// A host that wakes every wait `late_us` after its deadline, as a busy machine does.
class LateHost : public Platform {
 public:
  explicit LateHost(int64_t late_us) : late_us_(late_us) {}
  int64_t now_us() override { return now_; }
  void present(const Screen&) override {}
  // Lateness is added just to a wait whose deadline is still ahead. A deadline that has passed, or
  // kForever, leaves the clock alone, so time moves here by nothing but waits.
  void wait(RunSink&, int64_t deadline_us) override {
    if (deadline_us != kForever && deadline_us > now_) now_ = deadline_us + late_us_;
  }
  void bell() override {}
  uint32_t time_of_day_seed() override { return 0; }

 private:
  int64_t late_us_;
  int64_t now_ = 0;
};

// Keeps the changes stamped in microseconds.
class MicrosecondSpeaker : public Speaker {
 public:
  // The times are kept in microseconds, although the field they go into is called at_ms.
  void set_tone(int hz, int64_t at_us) override { tones.push_back({at_us, hz}); }
  void close(int64_t) override {}
  std::vector<ToneEvent> tones;
};

TEST(Console, LateWakeUpsNeitherStretchNotesNorAddUp) {
  LateHost host(3000);
  MicrosecondSpeaker speaker;
  Runtime rt(&host, -1, -1, "", &speaker);
  RuntimeScope scope(rt);
  for (int note = 0; note < 10; ++note) {
    tone_on(440 + note);
    delay_ms(50);
    tone_off();
    delay_ms(20);
  }
  ASSERT_EQ(speaker.tones.size(), 20u);
  for (int note = 0; note < 10; ++note) {
    // A note and its pause take 50 + 20 = 70 ms, so note 3 starts at 210000 and ends at 260000.
    // The stamps must come from the planned times: the host's clock wakes at 53000 for the first
    // deadline, and a stamp taken from it would be 3000 too late.
    EXPECT_EQ(speaker.tones[2 * note].at_ms, note * 70000) << "note " << note << " on";
    EXPECT_EQ(speaker.tones[2 * note + 1].at_ms, note * 70000 + 50000) << "note " << note << " off";
  }
  // The last deadline is 10 * 70000 = 700000, and the host wakes 3000 after it. Had each delay
  // been counted from the late clock, twenty waits would have added up to 60000.
  EXPECT_EQ(host.now_us(), 700000 + 3000) << "one wake-up's lateness, not ten";
}

TEST(Console, RandomNumbersFollowTheLinearGenerator) {
  VirtualRun run;
  run.seed(0);
  std::vector<int> values;
  run.run([&] {
    randomize();
    for (int i = 0; i < 5; ++i) values.push_back(random_below(1000));
  });
  // seed := seed * 134775813 + 1, result = seed * n / 2^32
  std::vector<int> expected;
  // From seed 0 the first step gives 1, and 1 * 1000 / 2^32 is 0. The second gives 134775814, and
  // 134775814 * 1000 / 2^32 is 31.
  uint32_t seed = 0;
  for (int i = 0; i < 5; ++i) {
    seed = seed * 134775813u + 1;
    // The seed is meant to wrap at 32 bits, but the product is not: it is widened to 64 bits
    // first, since its upper half is the result.
    expected.push_back(static_cast<int>((uint64_t{seed} * 1000) >> 32));
  }
  EXPECT_EQ(values, expected);
  EXPECT_EQ(values[0], 0);
}

TEST(Console, BreakWritesCaretCAndStopsWith255) {
  VirtualRun run;
  run.at(100).ctrl_break();
  bool wrote_after = false;
  RunResult r = run.run([&] {
    delay_ms(200);  // noticed not in the delay, nor at clearing or placing, but at the next write
    clear_screen();
    goto_xy(4, 22);
    write_text("more");
    wrote_after = true;
  });
  // The write does not return to the program: ^C appears where "more" would have begun, the cursor
  // goes on to the next row, and the flag after the write stays false.
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_FALSE(wrote_after);
  EXPECT_EQ(run.text_at(4, 22, 2), "^C");
  EXPECT_EQ(run.screen().cursor_row(), 23);
}

// Backspace takes the c, then Tab and the left arrow change nothing, which leaves "abdé". In the
// second line Escape drops all of "gone" before "kept" is typed. The blanks expected after each
// text show that the erased letters are gone from the screen as well.
TEST(Console, LineEditorEchoesEditsAndEnds) {
  VirtualRun run;
  run.type("abc").key(kKeyBackspace).type("dé").key(kKeyTab).extended(kScanLeft);
  run.key(kKeyEnter).type("gone").key(kKeyEscape).type("kept").key(kKeyEnter);
  std::string first, second;
  run.run([&] {
    goto_xy(10, 5);
    first = read_line();
    second = read_line();
  });
  EXPECT_EQ(first, "abdé"_cp852);
  EXPECT_EQ(second, "kept");
  EXPECT_EQ(run.text_at(10, 5, 6), "abdé  ");
  EXPECT_EQ(run.text_at(1, 6, 6), "kept  ");
  EXPECT_EQ(run.screen().cursor_row(), 7);
}

// From column 70 the letters a to k fill the 11 columns up to 80, and l to o wrap to a new row,
// which scrolls the screen once. The two backspaces must erase o and n on that new row. Enter on
// the bottom row scrolls again, so the rows end up at 23 and 24.
TEST(Console, LineEditorErasesRightAfterTheEchoScrolledTheScreen) {
  VirtualRun run;
  run.type("abcdefghijklmno").key(kKeyBackspace).key(kKeyBackspace).key(kKeyEnter);
  std::string line;
  run.run([&] {
    goto_xy(70, 25);
    line = read_line();
  });
  EXPECT_EQ(line, "abcdefghijklm");
  EXPECT_EQ(run.text_at(70, 23, 11), "abcdefghijk") << "scrolled up twice: by the echo, by Enter";
  EXPECT_EQ(run.text_at(1, 24, 5), "lm   ");
}

// The four characters beyond the limit are dropped, and Enter still ends the line.
TEST(Console, LineEditorKeepsAtMost126Characters) {
  VirtualRun run;
  run.type(std::string(130, 'x')).key(kKeyEnter);
  std::string line;
  run.run([&] { line = read_line(); });
  EXPECT_EQ(line.size(), 126u);
}

}  // namespace
}  // namespace con
