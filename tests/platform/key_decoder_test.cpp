// Terminal byte sequences to BIOS key words: the forms of xterm,
// tmux/screen, rxvt and the Linux console, single bytes, UTF-8, and mouse
// reports.

#include <gtest/gtest.h>

#include <string>

#include "platform/key_decoder.h"
#include "platform/terminal_caps.h"
#include "support/key_names.h"

namespace {

using pc::DecodeStatus;
using pc::KeyDecoder;
using pc::MouseReport;

// Feeds byte strings to a KeyDecoder and checks the status, the number of bytes used and the key
// or mouse report that comes back. The caller hands decode the unread bytes from their beginning,
// with a flag that says whether the wait for more has run out, and drops as many bytes as the
// result's length says. The tables of cases run through two parameterised suites, one for keys and
// one for mouse reports, while the single tests cover timeouts, bad input and tables built from
// terminal capabilities. This helper spells out the bytes for failure messages.
std::string printable(const std::string& bytes) {
  std::string out;
  // The loop variable is unsigned so that a byte such as 0xC3 stays 195. As a negative char it
  // would pass for a control byte and print more than two hex digits.
  for (unsigned char c : bytes) {
    // ESC has to be tested first, since 0x1B also lies below 0x20.
    if (c == 0x1b) out += "ESC ";
    else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X ", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
      out += ' ';
    }
  }
  return out;
}

// A byte sequence and the BIOS key word it must give: scan code in the high byte, character in the
// low byte. 'a' is 0x1E61, scan code 1Eh and character 61h; a key without a character has a low
// byte of zero.
struct KeyCase {
  const char* terminal;  // which terminal sends it, for the message
  std::string bytes;
  uint16_t key;
};

// GoogleTest finds this function by the type of its argument and uses it to show the parameter of
// a failing case.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.terminal << ": " << printable(c.bytes) << "-> " << kvtest::key_name(c.key);
}

class KeySequenceTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySequenceTest, WholeSequenceGivesTheKey) {
  const KeyCase& c = GetParam();
  KeyDecoder decoder;
  pc::Decoded d = decoder.decode(c.bytes, false);
  ASSERT_EQ(d.status, DecodeStatus::Accepted);
  EXPECT_EQ(d.length, c.bytes.size());
  ASSERT_TRUE(d.key.has_value());
  // Comparing names rather than numbers makes a failure readable; the next test compares the key
  // words themselves.
  EXPECT_EQ(kvtest::key_name(*d.key), kvtest::key_name(c.key));
}

// The prefix grows by one byte a turn and is passed again from its start, as a reader with a
// growing buffer would do. A single-byte case skips the loop and checks only the key.
TEST_P(KeySequenceTest, ByteByByteNeedsMoreUntilTheLastByte) {
  const KeyCase& c = GetParam();
  KeyDecoder decoder;
  for (size_t n = 1; n < c.bytes.size(); ++n) {
    pc::Decoded d = decoder.decode(c.bytes.substr(0, n), false);
    EXPECT_EQ(d.status, DecodeStatus::NeedMore) << "after " << n << " bytes";
  }
  pc::Decoded d = decoder.decode(c.bytes, false);
  ASSERT_TRUE(d.key.has_value());
  EXPECT_EQ(*d.key, c.key);
}

// Different forms must end in one key word: ESC [ H, ESC O H, ESC [ 1 ~ and ESC [ 7 ~ all give
// Home, 0x4700. ESC [ Z is Shift-Tab, 0x0F00.
INSTANTIATE_TEST_SUITE_P(
    CursorAndEditKeys, KeySequenceTest,
    ::testing::Values(
        KeyCase{"xterm", "\x1b[A", 0x4800}, KeyCase{"xterm app", "\x1bOA", 0x4800},
        KeyCase{"xterm", "\x1b[B", 0x5000}, KeyCase{"xterm app", "\x1bOB", 0x5000},
        KeyCase{"xterm", "\x1b[D", 0x4B00}, KeyCase{"xterm", "\x1b[C", 0x4D00},
        KeyCase{"xterm", "\x1b[H", 0x4700}, KeyCase{"xterm app", "\x1bOH", 0x4700},
        KeyCase{"xterm", "\x1b[F", 0x4F00}, KeyCase{"xterm app", "\x1bOF", 0x4F00},
        KeyCase{"tmux/screen", "\x1b[1~", 0x4700}, KeyCase{"tmux/screen", "\x1b[4~", 0x4F00},
        KeyCase{"rxvt", "\x1b[7~", 0x4700}, KeyCase{"rxvt", "\x1b[8~", 0x4F00},
        KeyCase{"vt220", "\x1b[5~", 0x4900}, KeyCase{"vt220", "\x1b[6~", 0x5100},
        KeyCase{"vt220", "\x1b[2~", 0x5200}, KeyCase{"vt220", "\x1b[3~", 0x5300},
        KeyCase{"xterm", "\x1b[Z", 0x0F00}));

// The numbers before the tilde have gaps, F5 being 15 and F6 17, so a key cannot be found by plain
// counting. After the semicolon stands 1 plus the modifiers, with Shift 1, Alt 2 and Ctrl 4: ESC [
// 21 ; 5 ~ is Ctrl-F10, 0x6700. The Linux console's second bracket must not end the sequence
// early.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeySequenceTest,
    ::testing::Values(
        KeyCase{"xterm", "\x1bOP", 0x3B00}, KeyCase{"xterm", "\x1bOQ", 0x3C00},
        KeyCase{"xterm", "\x1bOR", 0x3D00}, KeyCase{"xterm", "\x1bOS", 0x3E00},
        KeyCase{"xterm", "\x1b[15~", 0x3F00}, KeyCase{"xterm", "\x1b[17~", 0x4000},
        KeyCase{"xterm", "\x1b[18~", 0x4100}, KeyCase{"xterm", "\x1b[19~", 0x4200},
        KeyCase{"xterm", "\x1b[20~", 0x4300}, KeyCase{"xterm", "\x1b[21~", 0x4400},
        KeyCase{"rxvt", "\x1b[11~", 0x3B00}, KeyCase{"rxvt", "\x1b[14~", 0x3E00},
        KeyCase{"linux", "\x1b[[A", 0x3B00}, KeyCase{"linux", "\x1b[[B", 0x3C00},
        KeyCase{"linux", "\x1b[[C", 0x3D00}, KeyCase{"linux", "\x1b[[D", 0x3E00},
        KeyCase{"linux", "\x1b[[E", 0x3F00}, KeyCase{"xterm", "\x1b[23~", 0x8500},
        KeyCase{"xterm", "\x1b[1;2P", 0x5400}, KeyCase{"xterm", "\x1b[21;5~", 0x6700},
        KeyCase{"xterm", "\x1b[1;3Q", 0x6900}));

// Ctrl gives a key its own word, so Home 0x4700 becomes 0x7700, while Shift-Up stays 0x4800 like
// plain Up. rxvt sends no modifier number: it marks Ctrl by a final ^ or by a small letter after
// ESC O.
INSTANTIATE_TEST_SUITE_P(
    ModifiedKeys, KeySequenceTest,
    ::testing::Values(
        KeyCase{"xterm", "\x1b[1;5H", 0x7700}, KeyCase{"xterm", "\x1b[1;5F", 0x7500},
        KeyCase{"xterm", "\x1b[5;5~", 0x8400}, KeyCase{"xterm", "\x1b[6;5~", 0x7600},
        KeyCase{"xterm", "\x1b[1;5D", 0x7300}, KeyCase{"xterm", "\x1b[1;5C", 0x7400},
        KeyCase{"xterm", "\x1b[1;5A", 0x8D00}, KeyCase{"xterm", "\x1b[1;2A", 0x4800},
        KeyCase{"xterm", "\x1b[1;3B", 0xA000}, KeyCase{"tmux", "\x1b[1;5~", 0x7700},
        KeyCase{"tmux", "\x1b[4;5~", 0x7500}, KeyCase{"putty", "\x1bO5D", 0x7300},
        KeyCase{"rxvt", "\x1bOd", 0x7300}, KeyCase{"rxvt", "\x1bOc", 0x7400},
        KeyCase{"rxvt", "\x1b[7^", 0x7700}, KeyCase{"rxvt", "\x1b[8^", 0x7500},
        KeyCase{"rxvt", "\x1b[5^", 0x8400}, KeyCase{"rxvt", "\x1b[6^", 0x7600}));

// Alt arrives as ESC before the character, and the key word has no character part, so h and H both
// give 0x2300. Some literals are split in two because a hex escape takes in every hex digit that
// follows: without the split, "a", "1" and "0" would become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    AltKeys, KeySequenceTest,
    ::testing::Values(KeyCase{"meta", "\x1bh", 0x2300}, KeyCase{"meta", "\x1bH", 0x2300},
                      KeyCase{"meta", "\x1b" "a", 0x1E00}, KeyCase{"meta", "\x1bx", 0x2D00},
                      KeyCase{"meta", "\x1b" "1", 0x7800}, KeyCase{"meta", "\x1b" "0", 0x8100},
                      KeyCase{"meta", "\x1b=", 0x8300}, KeyCase{"meta", "\x1b\x7f", 0x0E00},
                      KeyCase{"meta", "\x1b\r", 0x1C00}));

// One physical key keeps its scan code whatever the character: a, A and Ctrl-A are 0x1E61, 0x1E41
// and 0x1E01. By default 7Fh is Backspace and 08h is Ctrl-Backspace. The zero byte needs the
// counted constructor, since a string made from a literal would end before it.
INSTANTIATE_TEST_SUITE_P(
    SingleBytes, KeySequenceTest,
    ::testing::Values(
        KeyCase{"any", "\r", 0x1C0D}, KeyCase{"any", "\t", 0x0F09},
        KeyCase{"erase 7Fh", "\x7f", 0x0E08}, KeyCase{"erase 7Fh", "\x08", 0x0E7F},
        KeyCase{"any", "\x01", 0x1E01}, KeyCase{"any", "\x03", 0x2E03},
        KeyCase{"any", "\x1a", 0x2C1A}, KeyCase{"any", "\x11", 0x1011},
        KeyCase{"any", "\x1c", 0x2B1C}, KeyCase{"any", std::string(1, '\0'), 0x0300},
        KeyCase{"any", "a", 0x1E61}, KeyCase{"any", "A", 0x1E41}, KeyCase{"any", "1", 0x0231},
        KeyCase{"any", "!", 0x0221}, KeyCase{"any", " ", 0x3920}, KeyCase{"any", "/", 0x352F}));

// These characters have no scan code here, so the high byte is zero and the low byte is the code
// page 437 character: é arrives as C3 A9 and becomes 0x0082.
INSTANTIATE_TEST_SUITE_P(
    Utf8Characters, KeySequenceTest,
    ::testing::Values(KeyCase{"utf-8", "\xC3\xA9", 0x0082},          // é
                      KeyCase{"utf-8", "\xC3\xBC", 0x0081},          // ü
                      KeyCase{"utf-8", "\xC2\xBD", 0x00AB},          // ½
                      KeyCase{"utf-8", "\xE2\x96\x91", 0x00B0},      // ░
                      KeyCase{"utf-8", "\xCE\xB1", 0x00E0}));        // α

// ESC may begin a longer sequence, so the decoder waits; only the flag that says time is up turns
// the same byte into the key.
TEST(KeyDecoderTest, LoneEscIsEscOnlyAfterTheTimeout) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.decode("\x1b", false).status, DecodeStatus::NeedMore);
  pc::Decoded d = decoder.decode("\x1b", true);
  ASSERT_EQ(d.status, DecodeStatus::Accepted);
  EXPECT_EQ(d.key, 0x011B);
}

TEST(KeyDecoderTest, EscFollowedByEscIsEscThenANewSequence) {
  KeyDecoder decoder;
  pc::Decoded d = decoder.decode("\x1b\x1b[A", false);
  EXPECT_EQ(d.key, 0x011B);
  // Only the first ESC is used up; the remaining ESC [ A is left for the next call, which can read
  // it as Up.
  EXPECT_EQ(d.length, 1u);
}

TEST(KeyDecoderTest, BeginningOfASequenceAfterTheTimeoutIsAltOrDropped) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.decode("\x1b[", true).key, 0x1A00) << "Alt-[";
  EXPECT_EQ(decoder.decode("\x1bO", true).key, 0x1800) << "Alt-O";
  // Unlike the two-byte beginnings above, this one fits no Alt key. All five bytes, ESC [ 1 ; 5,
  // are dropped together, so that "1;5" does not turn up as typed text.
  pc::Decoded d = decoder.decode("\x1b[1;5", true);
  EXPECT_EQ(d.status, DecodeStatus::Rejected);
  EXPECT_EQ(d.length, 5u);
}

TEST(KeyDecoderTest, UnknownControlSequencesAreSwallowedWhole) {
  KeyDecoder decoder;
  for (std::string seq : {"\x1b[I", "\x1b[O", "\x1b[200~", "\x1b[E", "\x1b[1;9X"}) {
    // The extra "a" shows where the swallowing stops: the length must cover the sequence and leave
    // the typed letter for the next call.
    pc::Decoded d = decoder.decode(seq + "a", false);
    EXPECT_EQ(d.status, DecodeStatus::Accepted) << printable(seq);
    EXPECT_EQ(d.length, seq.size()) << printable(seq);
    EXPECT_FALSE(d.key.has_value()) << printable(seq);
  }
}

TEST(KeyDecoderTest, CharactersCodePage437LacksAreDroppedAndBadBytesRejected) {
  KeyDecoder decoder;
  pc::Decoded euro = decoder.decode("\xE2\x82\xAC", false);  // €
  EXPECT_EQ(euro.status, DecodeStatus::Accepted);
  EXPECT_EQ(euro.length, 3u);
  // A valid character that cannot be shown is accepted without a key, so callers must test the key
  // before using it.
  EXPECT_FALSE(euro.key.has_value());
  pc::Decoded bad = decoder.decode("\xFFx", false);
  EXPECT_EQ(bad.status, DecodeStatus::Rejected);
  // Only the bad byte is dropped; the x after it is still there to be decoded.
  EXPECT_EQ(bad.length, 1u);
  // C3 begins a two-byte character, so it waits for the second byte and is rejected only once time
  // is up.
  EXPECT_EQ(decoder.decode("\xC3", false).status, DecodeStatus::NeedMore);
  EXPECT_EQ(decoder.decode("\xC3", true).status, DecodeStatus::Rejected);
}

TEST(KeyDecoderTest, TerminalWhoseEraseIsBackspaceSwapsTheTwoBytes) {
  pc::TerminalCaps caps = pc::TerminalCaps::xterm_like();
  // The second argument is the terminal's erase character. The byte named there becomes Backspace,
  // 0x0E08, and the other of the pair becomes Ctrl-Backspace, 0x0E7F.
  KeyDecoder decoder(pc::KeyTable::for_terminal(caps, 0x08));
  EXPECT_EQ(decoder.decode("\x08", false).key, 0x0E08);
  EXPECT_EQ(decoder.decode("\x7f", false).key, 0x0E7F);
}

TEST(KeyDecoderTest, TerminfoKbsDecidesWhenTheTtyHasNoEraseCharacter) {
  pc::TerminalCaps caps = pc::TerminalCaps::xterm_like();
  caps.keys.emplace_back("kbs", "\x08");
  // Zero stands for no erase character, which leaves the choice to the kbs string added above.
  KeyDecoder decoder(pc::KeyTable::for_terminal(caps, 0));
  EXPECT_EQ(decoder.decode("\x08", false).key, 0x0E08);
}

TEST(KeyDecoderTest, TerminfoKeyStringsAreAddedAndWin) {
  pc::TerminalCaps caps = pc::TerminalCaps::xterm_like();
  // This replaces the whole list in caps, yet the last check still finds ESC [ A, because the
  // table adds these strings to its built-in forms.
  caps.keys = {{"kf1", "\x1b[99~"}, {"kcbt", "\x1b\t"}, {"kLFT5", "\x1b[1;9D"}};
  KeyDecoder decoder(pc::KeyTable::for_terminal(caps, 0x7F));
  EXPECT_EQ(decoder.decode("\x1b[99~", false).key, 0x3B00);
  EXPECT_EQ(decoder.decode("\x1b\t", false).key, 0x0F00) << "the Linux console's Shift-Tab";
  EXPECT_EQ(decoder.decode("\x1b[1;9D", false).key, 0x7300);
  EXPECT_EQ(decoder.decode("\x1b[A", false).key, 0x4800) << "the built-in forms stay";
}

TEST(KeyDecoderTest, SeveralKeysInOneReadDecodeOneAtATime) {
  KeyDecoder decoder;
  std::string bytes = "ab\x1b[A\xC3\xA9";
  std::vector<uint16_t> keys;
  size_t at = 0;
  while (at < bytes.size()) {
    pc::Decoded d = decoder.decode(std::string_view(bytes).substr(at), false);
    // The check must end the test at once: a result that uses no bytes would leave the position
    // where it is and the loop would never finish.
    ASSERT_EQ(d.status, DecodeStatus::Accepted);
    keys.push_back(*d.key);
    at += d.length;
  }
  // The steps use 1, 1, 3 and 2 bytes: a, b, Up and é.
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x1E61, 0x3062, 0x4800, 0x0082}));
}

// A mouse sequence and the report it must give. No report means that the bytes are still used up
// whole but nothing is passed on, as for the wheel.
struct MouseCase {
  std::string bytes;
  std::optional<MouseReport> report;
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << printable(c.bytes); }

class MouseSequenceTest : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseSequenceTest, ReportDecodes) {
  const MouseCase& c = GetParam();
  KeyDecoder decoder;
  pc::Decoded d = decoder.decode(c.bytes, false);
  ASSERT_EQ(d.status, DecodeStatus::Accepted);
  EXPECT_EQ(d.length, c.bytes.size());
  EXPECT_FALSE(d.key.has_value());
  EXPECT_EQ(d.mouse.has_value(), c.report.has_value());
  if (d.mouse && c.report) {
    // The kinds are compared as integers so that a failure prints plain numbers.
    EXPECT_EQ(static_cast<int>(d.mouse->kind), static_cast<int>(c.report->kind));
    EXPECT_EQ(d.mouse->button, c.report->button);
    EXPECT_EQ(d.mouse->column, c.report->column);
    EXPECT_EQ(d.mouse->row, c.report->row);
  }
}

using Kind = MouseReport::Kind;
// Terminals count columns and rows from 1 and reports count from 0, so 11;6 becomes 10, 5. Right
// and middle change numbers: the terminal's 2 becomes 1 and its 1 becomes 2. Adding 32 marks
// movement and 16 marks Ctrl, which is left out of the button. The older form adds 32 to each
// value, so the byte 43 is column 11, and its button 3 is a release that names no button, hence
// -1.
INSTANTIATE_TEST_SUITE_P(
    Reports, MouseSequenceTest,
    ::testing::Values(
        MouseCase{"\x1b[<0;11;6M", MouseReport{Kind::Press, 0, 10, 5}},
        MouseCase{"\x1b[<0;11;6m", MouseReport{Kind::Release, 0, 10, 5}},
        MouseCase{"\x1b[<2;1;1M", MouseReport{Kind::Press, 1, 0, 0}},   // right
        MouseCase{"\x1b[<1;80;25M", MouseReport{Kind::Press, 2, 79, 24}},  // middle
        MouseCase{"\x1b[<32;12;6M", MouseReport{Kind::Move, 0, 11, 5}},  // drag
        MouseCase{"\x1b[<16;3;4M", MouseReport{Kind::Press, 0, 2, 3}},   // with Ctrl
        MouseCase{"\x1b[<64;5;5M", std::nullopt},                        // wheel
        MouseCase{"\x1b[<65;5;5M", std::nullopt},
        MouseCase{"\x1b[<0;200;100M", MouseReport{Kind::Press, 0, 199, 99}},
        MouseCase{std::string("\x1b[M") + char(32) + char(32 + 11) + char(32 + 6),
                  MouseReport{Kind::Press, 0, 10, 5}},
        MouseCase{std::string("\x1b[M") + char(32 + 3) + char(33) + char(33),
                  MouseReport{Kind::Release, -1, 0, 0}}));

// The final letter tells press from release, so none of the nine shorter prefixes may give a
// result yet.
TEST(KeyDecoderTest, MouseReportSplitAcrossReadsNeedsMore) {
  KeyDecoder decoder;
  std::string report = "\x1b[<0;11;6M";
  for (size_t n = 1; n < report.size(); ++n)
    EXPECT_EQ(decoder.decode(report.substr(0, n), false).status, DecodeStatus::NeedMore) << n;
}

}  // namespace
