#pragma once
// The librarian's own pop-up windows: given by their four corners, cleared
// and framed by the opener, each with the screen cells it covers, which
// closing puts back.

#include <cstdint>
#include <memory>
#include <vector>

namespace kv {

// `open_popup_window` frame styles: 1 single lines, any other value double.
constexpr int FRAME_SINGLE = 1;
constexpr int FRAME_DOUBLE = 2;

struct PopupWindow {
  int16_t left = 0, top = 0, right = 0, bottom = 0;  // the frame
  uint16_t text_colour = 0, text_background = 0;
  uint16_t frame_colour = 0, frame_background = 0;
  int16_t text_column = 0, text_row = 0;  // inside the frame
  int16_t frame_style = 0;
  // The cells under the window, row after row, (right - left + 1) x
  // (bottom - top + 1) of them.
  std::vector<uint16_t> saved;
};

// Saves the rectangle, clears the inside in the text colours and draws the
// frame. None when there is no memory for the record or the cells.
std::unique_ptr<PopupWindow> open_popup_window(int top, int left, int bottom, int right, int style,
                                               int text_colour, int text_background, int frame_colour,
                                               int frame_background);
// Puts the saved cells back and frees the window; none does nothing.
void close_popup_window(std::unique_ptr<PopupWindow>& window);

}  // namespace kv
