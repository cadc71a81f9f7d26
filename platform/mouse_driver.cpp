/*
 * Keeps the state of an emulated mouse between two sides. The host side reports movement and
 * button changes, which update the position, button mask, counters and motion totals. The program
 * side reads or alters that state through service, with the function number in AX and results in
 * the registers. Position limits set by the program apply to both sides.
 */
#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/registers.h"

namespace pc {

// Centres the pointer on a 640 by 200 grid and hides it. The button mask is kept, so a button held
// through a reset still counts its release.
void MouseDriver::reset() {
  x_ = 320;
  y_ = 100;
  min_x_ = 0;
  max_x_ = 639;
  min_y_ = 0;
  max_y_ = 199;
  visibility_ = -1;
  press_count_.fill(0);
  release_count_.fill(0);
  motion_x_ = motion_y_ = 0;
}

// std::clamp needs minimum <= maximum, which functions 0007h and 0008h ensure by sorting their
// bounds.
void MouseDriver::clamp() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

void MouseDriver::host_move(int x, int y) {
  // The driver counts motion in mickeys: 8 per 8 pixels across, 16 per 8
  // pixels down at the default ratio.
  motion_x_ += x - x_;
  // Must run before y_ changes; moving from 100 to 103 adds 6.
  motion_y_ += (y - y_) * 2;
  x_ = x;
  y_ = y;
  clamp();
}

void MouseDriver::host_button(int button, bool down) {
  if (button < 0 || button > 2) return;
  uint16_t bit = static_cast<uint16_t>(1u << button);
  bool was_down = (buttons_ & bit) != 0;
  // Only a change of state counts, so repeated reports of a held button add one press.
  if (down && !was_down) {
    buttons_ |= bit;
    ++press_count_[static_cast<size_t>(button)];
    press_x_[static_cast<size_t>(button)] = x_;
    press_y_[static_cast<size_t>(button)] = y_;
  } else if (!down && was_down) {
    buttons_ &= static_cast<uint16_t>(~bit);
    ++release_count_[static_cast<size_t>(button)];
    release_x_[static_cast<size_t>(button)] = x_;
    release_y_[static_cast<size_t>(button)] = y_;
  }
}

void MouseDriver::service(Registers& r) {
  switch (r.ax) {
    case 0x0000:  // reset and status
      reset();
      r.ax = 0xFFFF;
      r.bx = 2;
      return;
    case 0x0001:
      // Hides nest: after two hides from 0, two shows are needed. Shows beyond 0 are ignored.
      if (visibility_ < 0) ++visibility_;
      return;
    case 0x0002:
      --visibility_;
      return;
    case 0x0003:
      r.bx = buttons_;
      r.cx = static_cast<uint16_t>(x_);
      r.dx = static_cast<uint16_t>(y_);
      return;
    case 0x0004:
      // The signed cast keeps FFFFh as -1, which clamps to the lower limit, not the upper.
      x_ = static_cast<int16_t>(r.cx);
      y_ = static_cast<int16_t>(r.dx);
      clamp();
      return;
    case 0x0005:
    case 0x0006: {
      size_t b = std::min<size_t>(r.bx, 2);
      // Decided before AX is overwritten with the button mask.
      bool press = r.ax == 0x0005;
      r.ax = buttons_;
      // A reference, so that zeroing it below clears the stored counter of this button alone.
      auto& count = press ? press_count_[b] : release_count_[b];
      r.bx = count;
      r.cx = static_cast<uint16_t>(press ? press_x_[b] : release_x_[b]);
      r.dx = static_cast<uint16_t>(press ? press_y_[b] : release_y_[b]);
      count = 0;
      return;
    }
    case 0x0007:
      min_x_ = std::min<int>(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      max_x_ = std::max<int>(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      clamp();
      return;
    case 0x0008:
      min_y_ = std::min<int>(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      max_y_ = std::max<int>(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      clamp();
      return;
    case 0x000B:
      // Negative motion returns in two's complement, -3 as FFFDh, and reading restarts both
      // totals.
      r.cx = static_cast<uint16_t>(motion_x_);
      r.dx = static_cast<uint16_t>(motion_y_);
      motion_x_ = motion_y_ = 0;
      return;
    case 0x0021:  // software reset: like 0000h without touching the hardware
      reset();
      r.ax = 0xFFFF;
      r.bx = 2;
      return;
    default:
      return;
  }
}

}  // namespace pc
