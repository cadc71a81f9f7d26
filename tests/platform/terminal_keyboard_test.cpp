// Terminal input through the keyboard feed into the emulated PC: keys in
// the BIOS ring, split sequences, the Esc timeout, a full ring, Ins and the
// shift flags, and mouse reports that never wait behind keys.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios_data.h"
#include "platform/keyboard_feed.h"
#include "support/key_names.h"
#include "support/machine_fixture.h"

namespace {

// Terminal input as a script: each read takes the next chunk; an empty
// entry is a wait that ran out.
class ScriptSource : public pc::ByteSource {
 public:
  std::deque<std::optional<std::string>> chunks;
  bool closed_at_end = false;
  std::vector<int> waits;

  // The timeout is logged before anything else, so waits holds one entry per read, including reads
  // that time out. A chunk is appended to out, never replacing what is already there.
  Result read(std::string& out, int timeout_ms) override {
    waits.push_back(timeout_ms);
    if (chunks.empty()) return closed_at_end ? Result::Closed : Result::Timeout;
    std::optional<std::string> c = chunks.front();
    chunks.pop_front();
    if (!c) return Result::Timeout;
    out += *c;
    return Result::Data;
  }
};

class KeyboardFeedTest : public kvtest::MachineTest {
 protected:
  // Reading the ring empties it, so a second call in a test sees only the keys delivered since the
  // first.
  std::vector<std::string> ring() {
    std::vector<std::string> keys;
    while (auto k = machine->pop_key()) keys.push_back(kvtest::key_name(*k));
    return keys;
  }
  // Expected words go through the same key_name as the popped keys, so a mismatch prints as key
  // names instead of bare numbers.
  static std::vector<std::string> names(std::initializer_list<uint16_t> words) {
    std::vector<std::string> out;
    for (uint16_t w : words) out.push_back(kvtest::key_name(w));
    return out;
  }
  uint8_t shift_flags() { return machine->memory.read8(pc::bda::kShiftFlags); }

  pc::KeyboardFeed feed;
  ScriptSource source;
};

// One pump call makes several reads here: the first waits the caller's 100 ms, and once the Esc
// byte has begun a sequence the later ones wait 30 ms. Ctrl-Left comes out as scan code 73h with a
// zero character byte.
TEST_F(KeyboardFeedTest, SequenceArrivingInPiecesIsOneKey) {
  source.chunks = {"\x1b", "[", "1;5", "D"};
  EXPECT_TRUE(feed.pump(*machine, source, 100));
  EXPECT_EQ(ring(), names({0x7300}));
  EXPECT_EQ(source.waits.front(), 100);
  EXPECT_EQ(source.waits.back(), 30) << "the rest of a sequence is waited for briefly";
}

// The empty entry makes the read after Esc time out, which ends the first pump with Esc delivered.
// The "a" stays in the script for the second pump; read any earlier it would have turned the Esc
// into Alt-A.
TEST_F(KeyboardFeedTest, LoneEscIsDeliveredWhenNothingFollowsInTime) {
  source.chunks = {"\x1b", std::nullopt, "a"};
  feed.pump(*machine, source, 100);
  EXPECT_EQ(ring(), names({0x011B}));
  feed.pump(*machine, source, 100);
  EXPECT_EQ(ring(), names({0x1E61}));
}

// An Alt key has no character, so the low byte is zero and only H's scan code, 23h, is left.
TEST_F(KeyboardFeedTest, EscAndALetterInTimeAreAnAltKey) {
  source.chunks = {"\x1b", "h"};
  feed.pump(*machine, source, 100);
  EXPECT_EQ(ring(), names({0x2300}));
}

// With the input closed there is no point in waiting for the rest of a sequence, so the pending
// Esc is delivered behind the x before pump returns false.
TEST_F(KeyboardFeedTest, EndOfInputDeliversWhatHasBegunAndSaysSo) {
  source.chunks = {"x\x1b"};
  source.closed_at_end = true;
  EXPECT_FALSE(feed.pump(*machine, source, 100));
  EXPECT_EQ(ring(), names({0x2D78, 0x011B}));
}

// Ten bytes become seven keys: the two UTF-8 bytes of the accented e are one key with code page
// 437 character 82h and scan code 0, ESC [ B is Down, and 7Fh is Backspace.
TEST_F(KeyboardFeedTest, TypedTextWithUtf8AndKeysInOneRead) {
  source.chunks = {"Caf\xC3\xA9\r\x1b[B\x7f"};
  feed.pump(*machine, source, 0);
  EXPECT_EQ(ring(), names({0x2E43, 0x1E61, 0x2166, 0x0082, 0x1C0D, 0x5000, 0x0E08}));
}

TEST_F(KeyboardFeedTest, InsTogglesTheInsertFlagAsItIsDelivered) {
  ASSERT_EQ(shift_flags(), 0);
  feed.feed(*machine, "\x1b[2~", false);
  EXPECT_EQ(shift_flags(), 0x80);
  EXPECT_EQ(ring(), names({0x5200}));
  feed.feed(*machine, "\x1b[2~", false);
  EXPECT_EQ(shift_flags(), 0x00);
  EXPECT_EQ(shift_flags() & 0x60, 0) << "Num Lock and Caps Lock read as off";
}

// The flag belongs to the delivery, not to the decoding: Ins is decoded while fifteen keys fill
// the ring, so it is held and bit 80h stays clear. Popping one key makes room, and the next feed,
// even of no bytes, moves Ins in and sets the bit.
TEST_F(KeyboardFeedTest, InsThatDoesNotFitLeavesTheFlagUntilItIsDelivered) {
  feed.feed(*machine, "abcdefghijklmno", false);  // the ring's fifteen keys
  feed.feed(*machine, "\x1b[2~", false);
  EXPECT_EQ(feed.held_keys(), 1u);
  EXPECT_EQ(shift_flags(), 0);
  machine->pop_key();
  feed.feed(*machine, "", false);
  EXPECT_EQ(shift_flags(), 0x80);
}

TEST_F(KeyboardFeedTest, KeysBeyondAFullRingWaitInOrderWhileMouseReportsApplyAtOnce) {
  machine->set_mouse_present(true);
  // The first fifteen letters fill the ring; p, q and r are held, with the mouse report between q
  // and r applied straight away.
  feed.feed(*machine, "abcdefghijklmno" "pq\x1b[<0;11;6M" "r", false);
  EXPECT_EQ(machine->keys_waiting(), 15u);
  EXPECT_EQ(feed.held_keys(), 3u);
  EXPECT_EQ(machine->mouse.buttons(), 1) << "the press is not held back by the keys";

  machine->flush_keys();  // a refused key empties the type-ahead
  pc::Registers r;
  r.ax = 0x0005;
  r.bx = 0;
  machine->interrupt(0x33, r);
  EXPECT_EQ(r.bx, 1) << "the flush leaves the mouse alone";

  // The flush emptied the ring but not the held keys. A pump that reads nothing still moves them
  // in, in the order typed.
  source.chunks = {};
  feed.pump(*machine, source, 0);
  EXPECT_EQ(ring(), names({0x1970, 0x1071, 0x1372}));
}

TEST_F(KeyboardFeedTest, HeadlessConsoleTakesTerminalBytesTheSameWay) {
  machine->set_mouse_present(true);
  // Report coordinates count from 1, so 5;3 is column 4, row 2. Only the keys are left for int 16h
  // to hand out one by one: Up, the accented e and Esc.
  console->terminal_input("\x1b[A\x1b[<0;5;3M\xC3\xA9\x1b");
  pc::Registers r;
  r.ax = 0x0000;
  machine->interrupt(0x16, r);
  EXPECT_EQ(kvtest::key_name(r.ax), kvtest::key_name(0x4800));
  EXPECT_EQ(machine->mouse.buttons(), 1);
  EXPECT_EQ(machine->mouse.x() / 8, 4);
  EXPECT_EQ(machine->mouse.y() / 8, 2);
  r.ax = 0x0000;
  machine->interrupt(0x16, r);
  EXPECT_EQ(r.ax, 0x0082);
  r.ax = 0x0000;
  machine->interrupt(0x16, r);
  EXPECT_EQ(r.ax, 0x011B) << "a lone Esc at the end of the bytes";
}

TEST_F(KeyboardFeedTest, HeadlessInsKeyTogglesTheInsertFlagToo) {
  console->key(0x5200);
  pc::Registers r;
  r.ax = 0x0000;
  machine->interrupt(0x16, r);
  EXPECT_EQ(r.ax, 0x5200);
  EXPECT_EQ(shift_flags(), 0x80);
}

}  // namespace
