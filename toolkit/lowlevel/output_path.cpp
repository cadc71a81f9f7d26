/*
 * Puts runs of character and attribute cells on the write page by one of three routes, picked from
 * the VideoState at each write: plain stores to video memory, stores timed to the retrace, or BIOS
 * calls that also move the cursor. Column and row become one linear index, so a run flows over row
 * ends and is clipped to the page. cell_behind uses the same indexing to find the position after a
 * run without writing.
 */
#include "toolkit/lowlevel/output_path.h"

#include <algorithm>

#include "platform/machine.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/retrace.h"
#include "toolkit/lowlevel/video_state.h"

namespace kv {

namespace {

constexpr uint16_t COLOUR_STATUS_PORT = 0x3DA;

// The offset wraps within the page's segment. The character byte goes first, then the attribute:
// cell 1741h stores 41h, then 17h.
void store_cell(FarAddress page, int index, uint16_t cell) {
  uint16_t offset = static_cast<uint16_t>(pc::far_offset(page) + index * 2);
  uint16_t segment = pc::far_segment(page);
  pc::Memory& m = pc::machine().memory;
  m.write8(pc::linear_address(pc::make_far(segment, offset)), static_cast<uint8_t>(cell));
  m.write8(pc::linear_address(pc::make_far(segment, static_cast<uint16_t>(offset + 1))),
           static_cast<uint8_t>(cell >> 8));
}

void bios_write_cell(int page, uint16_t cell) {
  RegisterBlock r;
  r.ah = 0x09;
  r.al = static_cast<uint16_t>(cell & 0xFF);
  r.bh = static_cast<uint16_t>(page & 0xFF);
  r.bl = static_cast<uint16_t>(cell >> 8);
  // CX is the repeat count: one cell per call, since neighbouring cells may differ. Function 09h
  // leaves the cursor where it is, so write_cells has to move it.
  r.ch = 0;
  r.cl = 1;
  call_interrupt(0x10, r, r);
}

}  // namespace

OutputPath current_output_path() {
  const VideoState& v = video_state();
  if (v.use_bios) return OutputPath::Bios;
  if (v.snow_writes) return OutputPath::Retrace;
  return OutputPath::Direct;
}

std::string_view until_nul(std::string_view text) {
  size_t end = text.find('\0');
  return end == std::string_view::npos ? text : text.substr(0, end);
}

std::vector<uint16_t> text_cells(std::string_view text, uint8_t attribute) {
  text = until_nul(text);
  std::vector<uint16_t> cells;
  cells.reserve(text.size());
  for (char c : text) cells.push_back(make_cell(static_cast<uint8_t>(c), attribute));
  return cells;
}

int page_cell_count() {
  const VideoState& v = video_state();
  // A result of 0 makes callers stop before they divide by a column count of zero.
  if (v.columns <= 0 || v.rows <= 0) return 0;
  int cells = v.columns * v.rows;
  if (v.page_bytes > 0) cells = std::min(cells, v.page_bytes / 2);
  return cells;
}

void cell_behind(int x, int y, int count, int& behind_x, int& behind_y) {
  const VideoState& v = video_state();
  const int limit = page_cell_count();
  if (limit == 0) {
    behind_x = x;
    behind_y = y;
    return;
  }
  // With 80 columns and 25 full rows, x 78, y 2 and count 5 give index 243: column 3 of row 3. An
  // index past the end becomes the page's last cell.
  long index = static_cast<long>(y) * v.columns + x + count;
  index = std::clamp(index, 0L, static_cast<long>(limit - 1));
  behind_x = static_cast<int>(index % v.columns);
  behind_y = static_cast<int>(index / v.columns);
}

void write_cells(int x, int y, std::span<const uint16_t> cells) {
  const VideoState& v = video_state();
  const int limit = page_cell_count();
  if (limit == 0 || cells.empty()) return;
  const OutputPath path = current_output_path();
  // The cut comes before the clipping, so cells dropped ahead of the page count towards the limit
  // too.
  if (path != OutputPath::Direct && cells.size() > static_cast<size_t>(MAX_PATH_CELLS))
    cells = cells.first(MAX_PATH_CELLS);

  // Cells before the page's first cell are dropped.
  long start = static_cast<long>(y) * v.columns + x;
  size_t first = 0;
  if (start < 0) {
    // An x of -3 on row 0 skips three cells, and the fourth lands at index 0.
    first = static_cast<size_t>(-start);
    if (first >= cells.size()) return;
    start = 0;
  }
  if (start >= limit) return;
  const size_t count = std::min(cells.size() - first, static_cast<size_t>(limit - start));
  const int index = static_cast<int>(start);

  switch (path) {
    case OutputPath::Direct:
      for (size_t i = 0; i < count; ++i)
        store_cell(v.write_page_address, index + static_cast<int>(i), cells[first + i]);
      break;
    case OutputPath::Retrace: {
      RetraceWaiter waiter(COLOUR_STATUS_PORT);
      for (size_t i = 0; i < count; ++i) {
        // Out of display-enable time first, then into a retrace: the store
        // lands while the adapter does not read its memory.
        waiter.wait_clear(STATUS_RETRACE);
        waiter.wait_set(STATUS_RETRACE | STATUS_VERTICAL_RETRACE);
        store_cell(v.write_page_address, index + static_cast<int>(i), cells[first + i]);
      }
      break;
    }
    case OutputPath::Bios: {
      int col = index % v.columns;
      int row = index / v.columns;
      // The BIOS writes at the page's cursor, so the cursor must stand on the first cell before
      // the loop.
      set_cursor_position_on_page(col, row, v.write_page);
      for (size_t i = 0; i < count; ++i) {
        bios_write_cell(v.write_page, cells[first + i]);
        if (col + 1 < v.columns) {
          ++col;
        } else if (row + 1 < v.rows) {
          col = 0;
          ++row;
        }  // on the page's last cell the cursor stays
        set_cursor_position_on_page(col, row, v.write_page);
      }
      break;
    }
  }
}

}  // namespace kv
