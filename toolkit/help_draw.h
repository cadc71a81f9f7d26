#pragma once
// Drawing help pages: ordinary text in the selection colour on the
// background, cross-references reversed (or in the bar colours when
// selected), the hidden end and page bytes left out.

#include "toolkit/help_file.h"

namespace kv {

// Draws `count` shown positions of the line from byte `first` on, from
// (col, row). A cross-reference character is written as its low seven bits
// in the background colour on the selection colour (with `selected`: the
// bar letter colour on the bar colour); an end byte and the page byte
// after it take no column; other characters are written in the selection
// colour on the background. A zero, and every position past the end of the
// text, writes nothing but takes its column.
void draw_page_line(int row, int col, int first, int count, const HelpLine& line, int selected);

// Clears rows row..bottom, columns col..right (selection colour on the
// background) and draws the page's 21 lines from (col, row), each cut to
// the width.
void draw_help_page(int row, int col, int bottom, int right, const HelpPage& page);

// Draws the cross-reference that ends at byte `end` of the line shown on
// `row` from column `col`, selected or in the ordinary link colours.
void draw_help_link(int row, int col, const HelpLine& line, int end, int selected);

}  // namespace kv
