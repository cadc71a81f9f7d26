/*
 * Moves, reads and shapes the text cursor through int 10h and keeps its shape in the shared video
 * state. Shapes set through set_cursor_lines are recorded in saved_cursor_lines, where 0 means
 * hidden; hiding first keeps the current shape in hidden_cursor_lines, from which showing restores
 * it. The one-cell moves read the position, wrap it on an 80 by 25 screen and write it back.
 */
#include "toolkit/lowlevel/cursor.h"

#include <string>

#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/output_path.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

constexpr int LAST_COLUMN = 79;
constexpr int LAST_ROW = 24;

// Start line with bit 5 set: the CRT controller shows no cursor.
constexpr uint16_t HIDDEN_CURSOR_SHAPE = 0x2100;

// Bit 0 of the EGA information byte switches the EGA BIOS's cursor
// emulation off, so the scan lines are taken as given in a mode whose
// character cell is not the one the emulation assumes.
constexpr uint8_t EGA_NO_CURSOR_EMULATION = 0x01;

void bios_cursor_shape(int start, int end) {
  RegisterBlock r;
  r.ah = 0x01;
  r.ch = static_cast<uint16_t>(start & 0xFF);
  r.cl = static_cast<uint16_t>(end & 0xFF);
  call_interrupt(0x10, r, r);
}

}  // namespace

void get_cursor_position(int& x, int& y) {
  get_cursor_position_on_page(x, y, video_state().display_page);
}

void get_cursor_position_on_page(int& x, int& y, int page) {
  RegisterBlock r;
  r.ah = 0x03;
  r.bh = static_cast<uint16_t>(page & 0xFF);
  call_interrupt(0x10, r, r);
  x = r.dl;
  y = r.dh;
}

void set_cursor_position(int x, int y) {
  const VideoState& v = video_state();
  // BIOS output places the cursor on the displayed page; otherwise it goes to the page being
  // written.
  set_cursor_position_on_page(x, y, v.use_bios ? v.display_page : v.write_page);
}

void set_cursor_position_on_page(int x, int y, int page) {
  RegisterBlock r;
  r.ah = 0x02;
  r.bh = static_cast<uint16_t>(page & 0xFF);
  r.dh = static_cast<uint16_t>(y & 0xFF);
  r.dl = static_cast<uint16_t>(x & 0xFF);
  call_interrupt(0x10, r, r);
}

void move_cursor_right() {
  int x = 0, y = 0;
  get_cursor_position(x, y);
  if (++x > LAST_COLUMN) {
    x = 0;
    ++y;
  }
  // From column 79 of row 24 the cursor wraps to the top-left corner.
  if (y > LAST_ROW) y = 0;
  set_cursor_position(x, y);
}

void move_cursor_left() {
  int x = 0, y = 0;
  get_cursor_position(x, y);
  if (--x < 0) {
    x = LAST_COLUMN;
    --y;
  }
  // From column 0 of row 0 the cursor wraps to column 79 of row 24.
  if (y < 0) y = LAST_ROW;
  set_cursor_position(x, y);
}

int get_cursor_lines() {
  RegisterBlock r;
  r.ah = 0x03;
  r.bh = static_cast<uint16_t>(video_state().display_page & 0xFF);
  call_interrupt(0x10, r, r);
  return r.ch * 256 + r.cl;
}

void set_cursor_lines(int start, int end) {
  VideoState& v = video_state();
  if (start == 0 && end == 0) {
    bios_cursor_shape(HIDDEN_CURSOR_SHAPE >> 8, HIDDEN_CURSOR_SHAPE & 0xFF);
    v.saved_cursor_lines = 0;
    return;
  }
  if (v.ega_active && v.rows != 25) {
    const uint8_t info = bda_byte(BDA_EGA_INFO);
    // The bit is set for this one call only; the byte read before is then written back unchanged.
    set_bda_byte(BDA_EGA_INFO, info | EGA_NO_CURSOR_EMULATION);
    bios_cursor_shape(start, end);
    set_bda_byte(BDA_EGA_INFO, info);
  } else {
    bios_cursor_shape(start, end);
  }
  v.saved_cursor_lines = static_cast<uint16_t>(((start & 0xFF) << 8) | (end & 0xFF));
}

int set_cursor_visible(int on) {
  VideoState& v = video_state();
  if (!on) {
    // A second hide must stop here, or the hidden shape would overwrite the one kept for showing.
    if (v.saved_cursor_lines == 0) return -1;  // already hidden
    v.hidden_cursor_lines = static_cast<uint16_t>(get_cursor_lines());
    set_cursor_lines(0, 0);
    return 0;
  }
  if (v.hidden_cursor_lines != 0) {
    set_cursor_lines(v.hidden_cursor_lines >> 8, v.hidden_cursor_lines & 0xFF);
  } else {
    set_cursor_lines(v.startup_cursor_start, v.startup_cursor_end);
  }
  return 0;
}

int show_cursor() { return set_cursor_visible(1); }

int hide_cursor() { return set_cursor_visible(0); }

void set_block_cursor() {
  const VideoState& v = video_state();
  int end = v.startup_cursor_end > 0 ? v.startup_cursor_end - 1 : 0;
  if (end == 0) {
    // Lines 0 to 0 would read as "hide": take the whole character cell.
    const int height = bda_word(BDA_CHAR_HEIGHT);
    end = height > 1 && height <= 32 ? height - 1 : 7;
  }
  set_cursor_lines(0, end);
}

void put_chars_at_cursor(int count, int ch, int hide_mouse, int fg, int bg) {
  // A NUL ends the text it would be written as: nothing to write.
  if (count <= 0 || (ch & 0xFF) == 0) return;
  // The cap bounds the string: a larger count fills one page at most.
  const int cells = count < page_cell_count() ? count : page_cell_count();
  const std::string text(static_cast<size_t>(cells), static_cast<char>(ch));
  if (hide_mouse) hide_mouse_cursor();
  put_text_at_cursor(fg, bg, text);
  if (hide_mouse) show_mouse_cursor();
  if (current_output_path() == OutputPath::Bios) move_cursor_left();
}

}  // namespace kv
