#pragma once
// The two rows a dialog of the menu screen writes into: the key legend
// (row 22) and the bottom line (row 24). Clearing them before a dialog
// leaves no stale legend or clock beside it.

namespace kv {

// Row 22 blanked from column 2 to 77 in the selection colour on the
// background; row 24 a double line of 70 characters centred on the screen
// in the border colour when the menu border is on, else blanked from
// column 2 to 77. The greeting's part of the day is forgotten, so the
// next clock update draws the top line again.
void clear_message_rows();

}  // namespace kv
