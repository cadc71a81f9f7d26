#pragma once
// The emulated mouse driver (int 33h): pointer position in virtual pixels
// (8 a text cell), buttons, press and release counters with the position
// of the last one, motion counters, range limits and the visibility count.
// The terminal feeds it with `host_move` and `host_button`.

#include <array>
#include <cstdint>

namespace pc {

struct Registers;

class MouseDriver {
 public:
  // Whether the driver is loaded (int 33h answers).
  bool installed = false;

  // int 33h with AX = function.
  void service(Registers& r);

  // The host reports the pointer over text cell (column, row) or at a pixel.
  void host_move_cell(int column, int row) { host_move(column * 8 + 4, row * 8 + 4); }
  void host_move(int x, int y);
  // button 0 left, 1 right, 2 middle.
  void host_button(int button, bool down);

  // State, readable by tests.
  int x() const { return x_; }
  int y() const { return y_; }
  uint16_t buttons() const { return buttons_; }
  int visibility() const { return visibility_; }  // 0 shown, below 0 hidden
  bool visible() const { return visibility_ >= 0; }

  void reset();

 private:
  void clamp();
  int x_ = 320, y_ = 100;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  uint16_t buttons_ = 0;
  int visibility_ = -1;
  std::array<uint16_t, 3> press_count_{}, release_count_{};
  std::array<int, 3> press_x_{}, press_y_{}, release_x_{}, release_y_{};
  int motion_x_ = 0, motion_y_ = 0;  // mickeys since the last read
};

}  // namespace pc
