#pragma once
// The small printers the usage screens place their texts and figures
// with. Each leaves the cursor just after what it wrote.

#include <cstdint>
#include <string_view>

namespace kv {

// `text` from (col, row), or with `right_align` ending just before col.
void put_label_at(int row, int col, std::string_view text, int right_align, int fg, int bg);
// A 16-bit number as "%5d" (`padded`) or "%d" from (col, row).
void put_number_at(int row, int col, int value, int padded, int fg, int bg);
// A 32-bit number as "%9ld" (`padded`) or "%ld" from (col, row).
void put_long_at(int row, int col, long value, int padded, int fg, int bg);

}  // namespace kv
