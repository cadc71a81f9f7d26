#pragma once
// Framed pop-up boxes over a screen, and the screen cells they cover.
// Every dialog saves what lies under its box when it opens and puts it
// back when it closes, so the screen beneath continues as it was.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kv {

// Screen cells as video memory holds them: row after row, one word a cell,
// the character in the low byte and the attribute in the high byte (so
// character byte, then attribute byte, as they lie in memory).
struct SavedRect {
  // The rectangle the cells came from, already cut to the screen.
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  std::vector<uint16_t> cells;
};

// A pop-up, owned by the dialog that opens it. Boxes must close in the
// reverse order of opening: each saved rectangle holds what the boxes
// opened before it left on the screen.
struct PopupBox {
  std::unique_ptr<SavedRect> save_buffer;  // none: nothing was saved
  int top = 0;     // first row of the box
  int bottom = 0;  // last row
  int left = 0;    // first column
  int right = 0;   // last column
};

// `centre_col` of `open_popup` that centres the box on column 39.
constexpr int POPUP_CENTRED = -1;

// Copies the cells of the rectangle (edges included) of the displayed page
// into `buffer`, and back. Only the part on the screen is copied; the
// buffer holds that part row after row, and `restore_rect` with the same
// rectangle puts it back (at most as many cells as the buffer holds).
// -1, with nothing copied, in the CGA graphics modes 4, 5 and 6; else 0.
int save_rect(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer);
int restore_rect(int top, int left, int bottom, int right, std::span<const uint16_t> buffer);

// Opens a box for `rows` text rows of `cols` columns: the frame around
// them and a blank column inside each side, so rows + 2 rows and cols + 4
// columns from row `top`, centred on `centre_col` (POPUP_CENTRED: 39) and
// moved onto the screen (one column further left with reserve_shadow).
// With `save` the cells under the box (and the row below it with
// reserve_shadow), cut to the screen, go into box.save_buffer first; when
// memory for them cannot be had the box is drawn without saving. A
// non-zero separator_row draws a single line joined to the frame that many
// rows below the top. The box is cleared and framed double in the greeting
// colours. Returns 0, or 1 when the box does not fit on the screen and no
// frame was drawn (the screen is still saved).
int open_popup(int rows, int cols, int centre_col, int top, int separator_row, PopupBox& box,
               int reserve_shadow, int save = 1);

// With saved cells: puts them back when `restore` is non-zero, then frees
// them (box.save_buffer becomes none). Without, nothing.
void close_popup(PopupBox& box, int restore);

}  // namespace kv
