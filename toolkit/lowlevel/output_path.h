#pragma once
// Internal to the screen layer: the three ways a row of cells reaches the
// write page, chosen from the `VideoState`:
//   direct   stores into video memory; a run past the end of a row goes on
//            at the start of the next row;
//   retrace  (/SNOW) stores one cell at a time inside a retrace of the
//            colour adapter, at most 132 cells;
//   BIOS     (/BIOS) writes cell by cell with video function 09h at the
//            cursor, which then advances (to the next row after the last
//            column) and ends behind the text; at most 132 cells.
// No path writes outside the page: cells before its first or after its
// last cell are dropped.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kv {

// The most cells the retrace and BIOS paths write in one call.
constexpr int MAX_PATH_CELLS = 132;

enum class OutputPath { Direct, Retrace, Bios };
OutputPath current_output_path();

// A cell word as video memory holds it: character low, attribute high.
constexpr uint16_t make_cell(uint8_t ch, uint8_t attribute) {
  return static_cast<uint16_t>(ch | (attribute << 8));
}

// Cells for a text (up to its first NUL) in one attribute.
std::vector<uint16_t> text_cells(std::string_view text, uint8_t attribute);

// Writes `cells` from (x, y) of the write page along the current path.
void write_cells(int x, int y, std::span<const uint16_t> cells);

// The number of cells of a page as the screen is laid out.
int page_cell_count();

// The cell `count` cells after (x, y), kept on the page: at the end of the
// page it is the page's last cell.
void cell_behind(int x, int y, int count, int& behind_x, int& behind_y);

// Cuts a text at its first NUL (the system's texts are zero-terminated).
std::string_view until_nul(std::string_view text);

}  // namespace kv
