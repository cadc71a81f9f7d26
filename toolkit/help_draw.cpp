/*
 * Draws help pages and single cross-references from their stored bytes. A page is cleared and then
 * drawn line by line through `draw_page_line`, which gathers neighbouring characters of one colour
 * into a run and writes each run with one call. `draw_help_link` redraws only the characters of
 * one link, so a selection can change without repainting the page.
 */
#include "toolkit/help_draw.h"

#include <algorithm>
#include <string>

#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

// A run of cells in one colour, written in one go.
struct Run {
  int column = 0;
  int fg = 0;
  int bg = 0;
  std::string text;
};

void flush(Run& run, int row) {
  if (!run.text.empty()) put_string(run.column, row, run.fg, run.bg, run.text);
  run.text.clear();
}

}  // namespace

void draw_page_line(int row, int col, int first, int count, const HelpLine& line, int selected) {
  const ColourScheme& c = config().colours;
  const int length = help_line_length(line);
  Run run;
  int column = col;
  int i = std::max(first, 0);
  for (int shown = 0; shown < count; ++shown, ++column) {
    // The hidden pairs move the rest of the text up.
    while (i < length && line[static_cast<size_t>(i)] == HELP_LINK_END) i += 2;
    if (i >= length) break;  // past the text: nothing more to write
    const uint8_t b = line[static_cast<size_t>(i++)];
    int fg = c.selection_colour, bg = c.background_colour;
    if (b > HELP_LINK_END) {
      fg = selected ? c.bar_letter_colour : c.background_colour;
      bg = selected ? c.bar_colour : c.selection_colour;
    }
    // An empty run has no valid colours yet, so the first character starts a new one whatever its
    // colour.
    if (run.text.empty() || fg != run.fg || bg != run.bg) {
      flush(run, row);
      run = Run{column, fg, bg, {}};
    }
    run.text.push_back(static_cast<char>(b & 0x7F));
  }
  flush(run, row);
}

void draw_help_page(int row, int col, int bottom, int right, const HelpPage& page) {
  const ColourScheme& c = config().colours;
  // Needed because `draw_page_line` writes nothing beyond a line's text, so remains of a longer
  // line would stay visible.
  clear_rect(row, col, bottom, right, c.selection_colour, c.background_colour);
  const int width = std::min(right - col + 1, HELP_SHOWN_COLUMNS);
  for (int l = 0; l < HELP_PAGE_LINES && row + l <= bottom; ++l)
    draw_page_line(row + l, col, 0, width, page.lines[static_cast<size_t>(l)], 0);
}

void draw_help_link(int row, int col, const HelpLine& line, int end, int selected) {
  const int start = help_link_start(line, end);
  // Byte and screen positions differ once a hidden pair precedes the link: a start at byte 10
  // after one pair is column 8.
  const int column = help_screen_column(line, start);
  const int shown = std::min(end - start, HELP_SHOWN_COLUMNS - column);
  if (shown > 0) draw_page_line(row, col + column, start, shown, line, selected);
}

}  // namespace kv
