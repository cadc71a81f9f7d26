/*
 * Opens framed windows on the text screen and takes them away again. open_popup_window copies the
 * cells under the rectangle into the PopupWindow before it clears and frames it, and
 * close_popup_window writes them back. Overlapping windows must be closed in the reverse order of
 * opening, since a later one has saved parts of the earlier one.
 */
#include "librarian/popup_window.h"

#include <algorithm>
#include <new>
#include <string>

#include "toolkit/frames.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/popup_box.h"

namespace kv {

std::unique_ptr<PopupWindow> open_popup_window(int top, int left, int bottom, int right, int style,
                                               int text_colour, int text_background, int frame_colour,
                                               int frame_background) {
  std::unique_ptr<PopupWindow> w;
  try {
    w = std::make_unique<PopupWindow>();
    // Reserving here lets a lack of memory show before the screen is touched. Both edges count:
    // rows 21 to 23 and columns 27 to 51 need 3 x 25 = 75 cells.
    w->saved.reserve(static_cast<size_t>(right - left + 1) * static_cast<size_t>(bottom - top + 1));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  w->left = static_cast<int16_t>(left);
  w->top = static_cast<int16_t>(top);
  w->right = static_cast<int16_t>(right);
  w->bottom = static_cast<int16_t>(bottom);
  w->text_colour = static_cast<uint16_t>(text_colour);
  w->text_background = static_cast<uint16_t>(text_background);
  w->frame_colour = static_cast<uint16_t>(frame_colour);
  w->frame_background = static_cast<uint16_t>(frame_background);
  w->frame_style = static_cast<int16_t>(style);
  w->text_column = static_cast<int16_t>(style != 0 ? left + 1 : left);
  w->text_row = static_cast<int16_t>(style != 0 ? top + 1 : top);
  save_rect(top, left, bottom, right, w->saved);
  if (is_initial_mode_mono()) {
    // A start in monochrome mode blanks the rows with written text (the
    // frame covers the edges afterwards).
    const std::string blanks(static_cast<size_t>(std::max(right - left, 0)), ' ');
    for (int row = top; row < bottom; ++row) put_string(left, row, text_colour, text_background, blanks);
  } else {
    // The rows between the two frame lines; a window of two rows or two columns has no inside and
    // is not cleared.
    const int height = bottom - top - 1;
    if (height > 0 && right - left > 1) {
      scroll_rect(height, text_colour, text_background, top + 1, left + 1, bottom - 1, right - 1, 0);
    }
  }
  const int letter = style == FRAME_SINGLE ? 's' : 'd';
  draw_frame(left, top, right, bottom, letter, letter, frame_colour, frame_background);
  return w;
}

void close_popup_window(std::unique_ptr<PopupWindow>& window) {
  if (!window) return;
  // The cells belong to the window, so they must go back before it is freed; the reset also leaves
  // the caller's pointer empty, which makes a second close harmless.
  restore_rect(window->top, window->left, window->bottom, window->right, window->saved);
  window.reset();
}

}  // namespace kv
