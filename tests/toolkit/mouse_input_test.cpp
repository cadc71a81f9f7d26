#include "toolkit/mouse_input.h"

#include <gtest/gtest.h>

#include "input_fixture.h"

namespace {

using kvtest::InputTest;

TEST_F(InputTest, DetectMouseFindsTheDriver) {
  EXPECT_EQ(kv::detect_mouse(0), 1);
  EXPECT_EQ(kv::detect_mouse(1), 1);
  machine->set_mouse_present(false);
  EXPECT_EQ(kv::detect_mouse(0), 0);
  EXPECT_EQ(kv::detect_mouse(1), 0);
}

// A vector that points at an IRET, or none at all, means no driver: the
// driver is not called (it would reset the pointer).
TEST_F(InputTest, DetectMouseDoesNotCallAVectorThatIsNoDriver) {
  machine->mouse.host_move(100, 60);
  machine->set_vector(0x33, pc::make_far(0xF000, 0xFF53));  // the BIOS's dummy IRET
  EXPECT_EQ(kv::detect_mouse(1), 0);
  machine->set_vector(0x33, 0);
  EXPECT_EQ(kv::detect_mouse(1), 0);
  EXPECT_EQ(machine->mouse.x(), 100) << "no reset happened";
  EXPECT_EQ(machine->mouse.y(), 60);
}

class ConfineTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    console->close_when_empty = false;  // nobody types, but input stays open
    machine->mouse.host_move_cell(15, 7);
    kv::init_input_event(e, 1);
    kv::poll_input(e);
    kv::input_state().confine_rect = &grid;
  }
  const kv::ConfineRect grid{5, 10, 10, 20};
  kv::InputEvent e;
};

// While the left button drags inside a grid the pointer cannot leave it;
// the release gives it the area inside the screen frame.
TEST_F(ConfineTest, DragHoldsThePointerInTheGridUntilRelease) {
  machine->mouse.host_button(0, true);
  kv::poll_input(e);
  EXPECT_EQ(kv::input_state().pointer_confined, 1);
  machine->mouse.host_move_cell(70, 20);
  kv::poll_input(e);
  EXPECT_EQ(e.pointer_col, 20);
  EXPECT_EQ(e.pointer_row, 10);
  machine->mouse.host_button(0, false);
  kv::poll_input(e);
  EXPECT_EQ(kv::input_state().pointer_confined, 0);
  EXPECT_EQ(machine->mouse.x(), 20 * 8 + 3) << "the pointer stands in the middle of its cell";
  machine->mouse.host_move_cell(0, 0);
  kv::poll_input(e);
  EXPECT_EQ(e.pointer_col, 2);
  EXPECT_EQ(e.pointer_row, 1);
  machine->mouse.host_move_cell(79, 24);
  kv::poll_input(e);
  EXPECT_EQ(e.pointer_col, 77);
  EXPECT_EQ(e.pointer_row, 23);
}

TEST_F(ConfineTest, PressOutsideTheGridIsNotConfined) {
  machine->mouse.host_move_cell(40, 15);
  machine->mouse.host_button(0, true);
  kv::poll_input(e);
  EXPECT_EQ(kv::input_state().pointer_confined, 0);
  machine->mouse.host_move_cell(70, 20);
  kv::poll_input(e);
  EXPECT_EQ(e.pointer_col, 70);
}

TEST_F(ConfineTest, WithoutMouseTheDriverIsLeftAlone) {
  kv::InputEvent keys_only;
  kv::init_input_event(keys_only, 0);
  keys_only.pointer_col = 15;
  keys_only.pointer_row = 7;
  kv::confine_mouse(&grid, 1, keys_only);
  EXPECT_EQ(kv::input_state().pointer_confined, 1);
  machine->mouse.host_move_cell(70, 20);
  EXPECT_EQ(machine->mouse.x(), 70 * 8 + 4) << "the driver's range was not touched";
  kv::confine_mouse(&grid, 0, keys_only);
  EXPECT_EQ(kv::input_state().pointer_confined, 0);
}

}  // namespace
