#pragma once
// The lower frame of the menu and text editors, drawn again before a
// question about a line is asked below the editing area.

namespace kv {

// Clears rows 21-23 inside the frame and draws the lines around them: with
// the menu border, the separator on row 20 and the bottom edge on row 24;
// without it, the line on row 20. Sets `legend_redraw`, since the legend
// that stood there is gone.
void draw_editor_frame(bool& legend_redraw);

}  // namespace kv
