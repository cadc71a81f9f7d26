/*
 * Drives the mouse from the host side and checks what the kv calls report: position, buttons,
 * press counts, motion and pointer visibility. Press counts and motion are used up by reading
 * them, so a second call starts again from zero.
 */
#include "toolkit/lowlevel/mouse_services.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

class MouseServicesTest : public kvtest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The base SetUp runs first, because this line needs its machine.
    machine->set_mouse_present(true);
  }
};

TEST_F(MouseServicesTest, PositionIsKeptInsideTheRanges) {
  kv::set_mouse_x_range(8, 100);
  kv::set_mouse_y_range(16, 40);
  // Each axis is clamped by itself: 200 drops to 100 and 0 rises to 16.
  kv::set_mouse_position(200, 0);
  int x = -1, y = -1, left = -1, right = -1;
  kv::get_mouse_state(x, y, left, right);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 16);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
}

TEST_F(MouseServicesTest, StateReportsEachButtonAsZeroOrOne) {
  // Button 1 is the right one and button 0 the left.
  machine->mouse.host_button(1, true);
  int x = 0, y = 0, left = -1, right = -1;
  kv::get_mouse_state(x, y, left, right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
  machine->mouse.host_button(0, true);
  kv::get_mouse_state(x, y, left, right);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
}

TEST_F(MouseServicesTest, PressesAreCountedSinceTheLastCallWithTheLastPosition) {
  machine->mouse.host_move_cell(2, 3);
  machine->mouse.host_button(0, true);
  machine->mouse.host_button(0, false);
  // The position reported is that of the last press, in the middle of cell 10, 5: 84 and 44, not
  // the place of the first press.
  machine->mouse.host_move_cell(10, 5);
  machine->mouse.host_button(0, true);
  int count = -1, x = -1, y = -1;
  kv::get_mouse_press(0, count, x, y);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(x, 10 * 8 + 4);
  EXPECT_EQ(y, 5 * 8 + 4);
  kv::get_mouse_press(0, count, x, y);
  EXPECT_EQ(count, 0);
  kv::get_mouse_press(1, count, x, y);
  EXPECT_EQ(count, 0) << "the right button was never pressed";
}

TEST_F(MouseServicesTest, MotionCountsAreSignedAndResetByReading) {
  kv::set_mouse_position(320, 100);
  // 20 pixels left give -20, but 8 pixels down give 16, as vertical movement counts double.
  machine->mouse.host_move(300, 108);
  int h = 0, v = 0;
  kv::get_mouse_motion(h, v);
  EXPECT_EQ(h, -20);
  EXPECT_EQ(v, 16);
  kv::get_mouse_motion(h, v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0);
}

TEST_F(MouseServicesTest, PointerShowsOnlyWhenEveryHideIsAnswered) {
  kv::show_mouse_cursor();
  ASSERT_TRUE(machine->mouse.visible());
  // Two hides need two shows; the first show leaves one hide open.
  kv::hide_mouse_cursor();
  kv::hide_mouse_cursor();
  kv::show_mouse_cursor();
  EXPECT_FALSE(machine->mouse.visible());
  kv::show_mouse_cursor();
  EXPECT_TRUE(machine->mouse.visible());
}

}  // namespace
