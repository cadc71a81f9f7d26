/*
 * Turns text, rectangles and scrolls into cells or BIOS calls. The text functions end in
 * put_string, which centres on request and hands coloured cells to write_cells; fill_rect reaches
 * write_cells row by row. clear_screen and scroll_rect bypass write_cells: the first fills the
 * displayed page's memory itself or uses a BIOS scroll, the second goes through the BIOS whatever
 * the output path.
 */
#include "toolkit/lowlevel/screen_output.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/output_path.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

// Function 06h scrolls up and 07h down. A line count of 0 makes the BIOS blank the whole window,
// which clear_screen relies on.
void bios_scroll(int function, int lines, uint8_t attribute, int top, int left, int bottom,
                 int right) {
  RegisterBlock r;
  r.ah = static_cast<uint16_t>(function);
  r.al = static_cast<uint16_t>(lines & 0xFF);
  r.bh = attribute;
  r.ch = static_cast<uint16_t>(top & 0xFF);
  r.cl = static_cast<uint16_t>(left & 0xFF);
  r.dh = static_cast<uint16_t>(bottom & 0xFF);
  r.dl = static_cast<uint16_t>(right & 0xFF);
  call_interrupt(0x10, r, r);
}

void store_page_cells(FarAddress page, int count, uint16_t cell) {
  pc::Memory& m = pc::machine().memory;
  for (int i = 0; i < count; ++i) {
    // The offset is cut to 16 bits, so a run wraps inside its segment: offset FFFEh is followed by
    // 0000h.
    uint16_t offset = static_cast<uint16_t>(pc::far_offset(page) + i * 2);
    m.write16(pc::linear_address(pc::make_far(pc::far_segment(page), offset)), cell);
  }
}

}  // namespace

void put_string(int x, int y, int fg, int bg, std::string_view text) {
  text = until_nul(text);
  if (text.empty()) return;
  const VideoState& v = video_state();
  if (x == -1) {
    const int length = static_cast<int>(text.size());
    if (length > v.columns) {
      x = 0;
      text = text.substr(0, static_cast<size_t>(v.columns > 0 ? v.columns : 0));
    } else {
      // With 80 columns and 11 characters this gives 34; the odd blank falls on the right.
      x = (v.columns - length) / 2;
    }
  }
  write_cells(x, y, text_cells(text, colour_attribute(fg, bg)));
}

void put_formatted(int x, int y, int fg, int bg, const char* format, ...) {
  // One byte more than the limit, because vsnprintf also stores the terminating NUL.
  std::array<char, MAX_FORMATTED_LENGTH + 1> buffer{};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  put_string(x, y, fg, bg, std::string_view(buffer.data()));
}

void put_text_at_cursor(int fg, int bg, std::string_view text) {
  int x = 0, y = 0;
  get_cursor_position_on_page(x, y, video_state().write_page);
  put_string(x, y, fg, bg, text);
}

void put_string_at_cursor(std::string_view text, int hide_mouse, int fg, int bg) {
  // Cut here as well as in put_string, because the length also decides how far the cursor moves.
  text = until_nul(text);
  const int page = video_state().display_page;
  int x = 0, y = 0;
  get_cursor_position_on_page(x, y, page);
  if (hide_mouse) hide_mouse_cursor();
  put_string(x, y, fg, bg, text);
  if (hide_mouse) show_mouse_cursor();
  // The cursor is placed explicitly, since only the BIOS path moves it while writing.
  int behind_x = x, behind_y = y;
  cell_behind(x, y, static_cast<int>(text.size()), behind_x, behind_y);
  set_cursor_position_on_page(behind_x, behind_y, page);
}

void clear_screen(int fg, int bg) {
  const VideoState& v = video_state();
  const uint8_t attribute = colour_attribute(fg, bg);
  if (current_output_path() == OutputPath::Direct) {
    // A cell takes two bytes: a page of 4096 bytes gets 2048 cells, 48 more than 80 by 25 shows.
    store_page_cells(v.display_page_address, v.page_bytes / 2, make_cell(' ', attribute));
    return;
  }
  bios_scroll(0x06, 0, attribute, 0, 0, v.rows - 1, v.columns - 1);
  if (!v.blink_enabled) set_blink(0);
}

void fill_rect(int left, int top, int right, int bottom, int fg, int bg, int ch) {
  const int width = right - left + 1;
  if (width <= 0 || bottom < top) return;
  // A row longer than the page would only be cut again.
  const int cells = width < page_cell_count() ? width : page_cell_count();
  const std::vector<uint16_t> row(static_cast<size_t>(cells),
                                  make_cell(static_cast<uint8_t>(ch), colour_attribute(fg, bg)));
  // Cells past the last column go on in the next row instead of being clipped, so callers keep the
  // rectangle within the screen's width.
  for (int y = top; y <= bottom; ++y) write_cells(left, y, row);
}

int clear_rect(int top, int left, int bottom, int right, int fg, int bg) {
  fill_rect(left, top, right, bottom, fg, bg, ' ');
  return 0;
}

int scroll_rect(int lines, int fg, int bg, int top, int left, int bottom, int right, int down) {
  select_video_mode(-1);
  const VideoState& v = video_state();
  // Both edges count: rows 5 to 9 have height 5, so 0 to 5 lines are accepted. A count of 0 passes
  // the check and blanks the rectangle.
  const int height = bottom - top + 1;
  if (right < left || bottom < top || top < 0 || left < 0 || right >= v.columns ||
      bottom >= v.rows || lines < 0 || lines > height || (height == 1 && lines > 1))
    return -1;
  const bool scroll_option = (config().display_options & DISPLAY_OPTION_SCROLL) != 0;
  // /SCROLL asks for the BIOS scroll to run with blinking switched on.
  if (scroll_option) set_blink(1);
  bios_scroll(down ? 0x07 : 0x06, lines, blinking_attribute(fg, bg), top, left, bottom, right);
  // Leaves blinking off, whatever its setting was before the call.
  if (scroll_option) set_blink(0);
  return 0;
}

}  // namespace kv
