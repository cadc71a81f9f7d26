// Reading what a terminal can do from its terminfo entry, and the console
// chosen when there is no terminal.

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/host_console.h"
#include "platform/key_decoder.h"
#include "platform/terminal_caps.h"
#include "support/machine_fixture.h"

namespace {

// Drops the error text: the callers skip their test when the system has no such entry.
std::optional<pc::TerminalCaps> load(const char* term) {
  std::string error;
  return pc::TerminalCaps::from_terminfo(term, -1, error);
}

TEST(TerminalCapsTest, XtermEntryGivesColoursCursorStyleAndMouse) {
  auto caps = load("xterm-256color");
  if (!caps) GTEST_SKIP() << "no terminfo entry for xterm-256color";
  EXPECT_EQ(caps->colours, 256);
  EXPECT_TRUE(caps->ansi_sgr);
  // Index 9 is bright colour 1, in the terminal's own order where 1 is red: 90 + 1. The background
  // below is 40 + 1.
  EXPECT_EQ(caps->fg_params[9], "91") << "light red";
  EXPECT_EQ(caps->bg_params[1], "41") << "red";
  EXPECT_TRUE(caps->cursor_style);
  EXPECT_TRUE(caps->mouse_reporting);
  // Row and column go in counted from 0 and come out counted from 1, so 4 and 9 give 5 and 10.
  EXPECT_EQ(pc::expand(caps->cup, 4, 9), "\x1b[5;10H");
}

TEST(TerminalCapsTest, LinuxConsoleKeysComeFromItsEntry) {
  auto caps = load("linux");
  if (!caps) GTEST_SKIP() << "no terminfo entry for linux";
  EXPECT_EQ(caps->colours, 8);
  EXPECT_FALSE(caps->mouse_reporting);
  pc::KeyDecoder decoder(pc::KeyTable::for_terminal(*caps, 0x7F));
  // The Linux console sends this sequence for F1, key word 0x3B00.
  EXPECT_EQ(decoder.decode("\x1b[[A", false).key, 0x3B00);
  EXPECT_EQ(decoder.decode("\x1b\t", false).key, 0x0F00) << "its kcbt";
}

TEST(TerminalCapsTest, UnknownTerminalTypeIsReported) {
  std::string error;
  EXPECT_FALSE(pc::TerminalCaps::from_terminfo("no-such-terminal-kv", -1, error));
  EXPECT_NE(error.find("no-such-terminal-kv"), std::string::npos);
}

TEST(TerminalCapsTest, PaddingMarksAreDropped) {
  EXPECT_EQ(pc::expand("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
  // %i adds one to both parameters, so 0 and 0 become 1;1. The padding mark goes, whatever flags
  // follow its number.
  EXPECT_EQ(pc::expand("\x1b[%i%p1%d;%p2%dH$<5*/>", 0, 0), "\x1b[1;1H");
}

class HostConsoleChoiceTest : public kvtest::MachineTest {};

TEST_F(HostConsoleChoiceTest, WithoutATerminalTheProgramEndsWhenItWaitsForAKey) {
  if (isatty(0) && isatty(1)) GTEST_SKIP() << "run from a terminal: the terminal would be taken";
  EXPECT_EQ(pc::install_host_console(*machine).problem, "");
  pc::Registers r;
  // Function 0 of interrupt 0x16 waits for a key. With no terminal to send one, the wait ends in
  // InputClosed instead of blocking.
  r.ax = 0x0000;
  EXPECT_THROW(machine->interrupt(0x16, r), pc::InputClosed);
}

}  // namespace
