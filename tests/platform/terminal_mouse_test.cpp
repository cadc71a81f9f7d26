// The mouse driver's counters fed by decoded terminal reports, read back
// through int 33h as the toolkit reads them.

#include <gtest/gtest.h>

#include "platform/keyboard_feed.h"
#include "support/machine_fixture.h"

namespace {

class TerminalMouseTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    machine->set_mouse_present(true);
  }
  // Returns the registers as the driver left them. Some functions change state merely by being
  // called: 5 and 6 reset a button's count and 0Bh resets the motion counters, so a second call
  // gives a different answer.
  pc::Registers mouse(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers r;
    r.ax = function;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    machine->interrupt(0x33, r);
    return r;
  }
  // One feed serves the whole test, so decoding carries on from one call to the next.
  void terminal(const std::string& bytes) { feed.feed(*machine, bytes, true); }
  pc::KeyboardFeed feed;
};

// A final M is a press and a small m a release. The left button goes down at cell (10, 5), up
// there, and down again at (20, 7), so presses and releases each keep their own count and last
// position.
TEST_F(TerminalMouseTest, PressAndReleaseCountsWithTheLastPosition) {
  terminal("\x1b[<0;11;6M\x1b[<0;11;6m\x1b[<0;21;8M");
  pc::Registers press = mouse(0x0005, 0);
  EXPECT_EQ(press.ax & 1, 1) << "left button down now";
  EXPECT_EQ(press.bx, 2) << "two presses";
  EXPECT_EQ(press.cx / 8, 20) << "last press column";
  EXPECT_EQ(press.dx / 8, 7) << "last press row";
  EXPECT_EQ(mouse(0x0005, 0).bx, 0) << "reading the count resets it";
  pc::Registers release = mouse(0x0006, 0);
  EXPECT_EQ(release.bx, 1);
  EXPECT_EQ(release.cx / 8, 10);
  EXPECT_EQ(release.dx / 8, 5);
}

// The terminal numbers the middle button 1 and the right one 2, while the driver has right as 1
// and middle as 2. In the button mask they are bits 2 and 4, so releasing the right button turns 6
// into 4.
TEST_F(TerminalMouseTest, RightAndMiddleButtonsHaveTheDriversNumbers) {
  terminal("\x1b[<2;3;3M\x1b[<1;3;3M");
  EXPECT_EQ(mouse(0x0003).bx, 0x0006) << "right (2) and middle (4) held";
  EXPECT_EQ(mouse(0x0005, 1).bx, 1);
  EXPECT_EQ(mouse(0x0005, 2).bx, 1);
  terminal("\x1b[<2;3;3m");
  EXPECT_EQ(mouse(0x0003).bx, 0x0004);
}

// Code 32 marks motion. Column 41 counts from 1, so it is cell 40, which starts at pixel 320.
TEST_F(TerminalMouseTest, PositionIsEightPixelsACell) {
  terminal("\x1b[<32;41;13M");
  pc::Registers r = mouse(0x0003);
  EXPECT_EQ(r.cx / 8, 40);
  EXPECT_EQ(r.dx / 8, 12);
}

TEST_F(TerminalMouseTest, MotionCountersAddUpUntilRead) {
  terminal("\x1b[<32;11;6M");  // to (10, 5)
  // Reading clears the counters, so the move to the starting cell is not counted below.
  mouse(0x000B);
  terminal("\x1b[<32;13;6M\x1b[<32;14;7M");  // three cells right, one down
  pc::Registers r = mouse(0x000B);
  EXPECT_EQ(static_cast<int16_t>(r.cx), 24) << "mickeys across: 8 a cell";
  EXPECT_EQ(static_cast<int16_t>(r.dx), 16) << "mickeys down: 16 a cell";
  r = mouse(0x000B);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);
}

// The driver's limits are in pixels, 16 to 623 across and 8 to 191 down. The added 7 takes in the
// whole last cell. Cell (0, 0) is pulled in to (2, 1), and cell (79, 24) to (77, 23).
TEST_F(TerminalMouseTest, RangeLimitsClampReportedPositions) {
  mouse(0x0007, 0, 2 * 8, 77 * 8 + 7);  // columns 2..77
  mouse(0x0008, 0, 1 * 8, 23 * 8 + 7);  // rows 1..23
  terminal("\x1b[<32;1;1M");
  pc::Registers r = mouse(0x0003);
  EXPECT_EQ(r.cx / 8, 2);
  EXPECT_EQ(r.dx / 8, 1);
  terminal("\x1b[<32;80;25M");
  r = mouse(0x0003);
  EXPECT_EQ(r.cx / 8, 77);
  EXPECT_EQ(r.dx / 8, 23);
}

// The count is 0 when shown and below 0 when hidden. From -1 it goes to 0, then -2 after two
// hides, -1, 0, and the extra show leaves it at 0.
TEST_F(TerminalMouseTest, VisibilityCountNeedsAsManyShowsAsHides) {
  EXPECT_FALSE(machine->mouse.visible()) << "hidden after the reset";
  mouse(0x0001);
  EXPECT_TRUE(machine->mouse.visible());
  mouse(0x0002);
  mouse(0x0002);
  mouse(0x0001);
  EXPECT_FALSE(machine->mouse.visible()) << "two hides, one show";
  mouse(0x0001);
  EXPECT_TRUE(machine->mouse.visible());
  mouse(0x0001);
  EXPECT_EQ(machine->mouse.visibility(), 0) << "a show never goes above shown";
}

// Codes 64 and 65 have the same low bits as the left and middle buttons, so a decoder looking only
// at those would count presses here.
TEST_F(TerminalMouseTest, WheelReportsChangeNothing) {
  terminal("\x1b[<64;5;5M\x1b[<65;5;5M");
  EXPECT_EQ(mouse(0x0005, 0).bx, 0);
  EXPECT_EQ(mouse(0x0003).bx, 0);
}

TEST_F(TerminalMouseTest, ReportsAreIgnoredWithoutTheDriver) {
  machine->set_mouse_present(false);
  terminal("\x1b[<0;11;6M");
  EXPECT_EQ(machine->mouse.buttons(), 0);
}

}  // namespace
