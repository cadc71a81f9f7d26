#pragma once
// The lines around the shell's menu box: the user and project line on
// row 0, the date and time on the bottom line, and the greeting over the
// box, which changes with the time of day.

#include <span>
#include <string>
#include <string_view>

namespace kv {

// Part of the day the greeting was last drawn for.
constexpr int GREETING_NOT_DRAWN = 0;  // forces the next redraw
constexpr int GREETING_MORNING = 1;    // up to 11:59
constexpr int GREETING_AFTERNOON = 2;  // 12:00 to 17:59
constexpr int GREETING_EVENING = 3;    // from 18:00

// The shell's status-line state, one per program.
struct StatusLineState {
  int greeting_period = GREETING_NOT_DRAWN;
  int greeting_row = 0;  // set by the page layout
  // The date is drawn only when the period changes; the time between
  // those draws still needs the date's width to stand in its place.
  int date_length = 0;
};

StatusLineState& status_line_state();
// Back to the program-start state (for tests).
void reset_status_line_state();

// The period of an hour of the day (0-23).
int greeting_period_of(int hour);

// Prints the texts on `row` from column `start` within `width` columns,
// with equal gaps before, between and after them; the remainder of the
// division goes before the first text, its larger half first.
void spread_labels(std::span<const std::string> texts, int row, int start, int width, int fg, int bg);

// Row 0: the top frame line (with the menu border) or a blank line, and
// the signed-on user name and project ID where the configuration shows
// them ("None" for an empty one).
void draw_status_line();

// Updates the bottom line on `row`: the time at every call, the date when
// the greeting period has changed (or after a new layout), each between
// double lines when the border is on; redraws the greeting over the box
// when the part of the day has changed. Nothing is drawn while neither is
// shown.
void draw_clock_line(int row);

// The greeting of the time of day ("Good Morning", ...) and the
// configured greeting after it, centred on `row`.
void draw_greeting(int row);

}  // namespace kv
