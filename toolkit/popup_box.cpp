#include "toolkit/popup_box.h"

#include <algorithm>
#include <new>

#include "toolkit/frames.h"
#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_rows.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

constexpr int CENTRE_COLUMN = 39;
constexpr int LAST_COLUMN = 79;

constexpr int CH_SINGLE_JOIN_LEFT = 0xC7;   // double vertical, single branch right
constexpr int CH_SINGLE_HORIZONTAL = 0xC4;
constexpr int CH_SINGLE_JOIN_RIGHT = 0xB6;  // double vertical, single branch left

struct Rect {
  int top, left, bottom, right;
  bool empty() const { return top > bottom || left > right; }
  int cells() const { return empty() ? 0 : (bottom - top + 1) * (right - left + 1); }
};

Rect on_screen(int top, int left, int bottom, int right) {
  const VideoState& v = video_state();
  return Rect{std::max(top, 0), std::max(left, 0), std::min(bottom, v.rows - 1),
              std::min(right, v.columns - 1)};
}

// The CGA graphics modes keep no character cells to copy.
bool graphics_mode() {
  const uint8_t mode = bda_byte(BDA_VIDEO_MODE);
  return mode >= 4 && mode <= 6;
}

// Byte offset of a cell of the displayed page in the video segment.
int cell_offset(int row, int col) {
  return bda_word(BDA_PAGE_START) + (row * video_state().columns + col) * 2;
}

}  // namespace

int save_rect(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer) {
  if (graphics_mode()) return -1;
  const Rect r = on_screen(top, left, bottom, right);
  buffer.assign(static_cast<size_t>(r.cells()), 0);
  if (r.empty()) return 0;
  const int width = r.right - r.left + 1;
  for (int row = r.top; row <= r.bottom; ++row) {
    const size_t at = static_cast<size_t>((row - r.top) * width);
    save_screen_rows(width, cell_offset(row, r.left),
                     std::span<uint16_t>(buffer).subspan(at, static_cast<size_t>(width)));
  }
  return 0;
}

int restore_rect(int top, int left, int bottom, int right, std::span<const uint16_t> buffer) {
  if (graphics_mode()) return -1;
  const Rect r = on_screen(top, left, bottom, right);
  if (r.empty()) return 0;
  const size_t width = static_cast<size_t>(r.right - r.left + 1);
  for (int row = r.top; row <= r.bottom; ++row) {
    const size_t at = static_cast<size_t>(row - r.top) * width;
    if (at >= buffer.size()) break;
    const std::span<const uint16_t> cells = buffer.subspan(at, std::min(width, buffer.size() - at));
    restore_screen_rows(static_cast<int>(cells.size()), cell_offset(row, r.left), cells);
  }
  return 0;
}

int open_popup(int rows, int cols, int centre_col, int top, int separator_row, PopupBox& box,
               int reserve_shadow, int save) {
  const int width = cols + 4;
  const int centre = centre_col == POPUP_CENTRED ? CENTRE_COLUMN : centre_col;
  box.top = top;
  box.bottom = top + rows + 1;
  box.right = centre + width / 2;
  box.left = box.right - width + 1;

  // Onto the screen: off the right edge (keeping a column for a shadow)
  // moves it left; only then off the left edge moves it right.
  const int d = LAST_COLUMN - (box.right + (reserve_shadow != 0 ? 1 : 0));
  if (d < 0) {
    box.left += d;
    box.right += d;
  } else if (box.left < 0) {
    box.right -= box.left;
    box.left = 0;
  }

  if (save) {
    // A box wider than the screen, or one whose shadow row would lie below
    // it, saves only what is on the screen; the cut rectangle is kept so
    // the restore puts back exactly those cells.
    const Rect r = on_screen(box.top, box.left, box.bottom + (reserve_shadow != 0 ? 1 : 0),
                             box.right);
    box.save_buffer.reset();
    try {
      auto saved = std::make_unique<SavedRect>();
      saved->top = r.top;
      saved->left = r.left;
      saved->bottom = r.bottom;
      saved->right = r.right;
      if (save_rect(r.top, r.left, r.bottom, r.right, saved->cells) == 0)
        box.save_buffer = std::move(saved);
    } catch (const std::bad_alloc&) {
      // Drawn without saving: the box then stays on the screen after closing.
    }
  }

  const ColourScheme& c = config().colours;
  const int fg = c.greeting_border_colour;
  const int bg = c.greeting_background_colour;
  if (draw_window(box.top, box.left + 1, box.bottom, box.right - 1, fg, bg, WINDOW_DOUBLE, 0) != 0)
    return 1;
  if (separator_row != 0)
    draw_hline(box.top + separator_row, box.left + 1, CH_SINGLE_JOIN_LEFT, CH_SINGLE_HORIZONTAL,
               CH_SINGLE_JOIN_RIGHT, cols, fg, bg);
  return 0;
}

void close_popup(PopupBox& box, int restore) {
  if (!box.save_buffer) return;
  const SavedRect& s = *box.save_buffer;
  if (restore) restore_rect(s.top, s.left, s.bottom, s.right, s.cells);
  box.save_buffer.reset();
}

}  // namespace kv
