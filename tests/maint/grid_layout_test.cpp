// The links between the fields of the sub-menu grid and where a field
// stands: the moves the form makes by itself, and the edges of the window
// where the grid scrolls instead.

#include <gtest/gtest.h>

#include "common/menu_grid.h"
#include "maint/grid_layout.h"
#include "toolkit/form_item.h"

namespace {

// A zero-based index, while links count from 1: number(1, 0) is 16 + 4 + 0 + 1 = 21, the
// description of line B.
constexpr int FIRST_ITEM = 16;

// Item number (1-based, as links count) of field `column` of line `line`.
constexpr int number(int line, int column) { return FIRST_ITEM + line * 4 + column + 1; }

struct LinkCase {
  const char* name;
  int line;
  int column;
  int top;
  int up;
  int down;
  int left;
  int right;
};

TEST(GridLinks, FieldsLinkAlongTheLinesAndTheWindowsEdges) {
  kv::OptionGrid grid;
  // Four fields to a line, so line B starts at item 20 and line Z at 116.
  for (size_t i = 0; i < grid.rows.size(); ++i) grid.rows[i].first_item = static_cast<uint16_t>(FIRST_ITEM + 4 * i);
  const LinkCase cases[] = {
      {"line A's description stays up and left", 0, 0, 0, number(0, 0), number(1, 0), number(0, 0), number(0, 1)},
      {"line A's file goes right to line B's description", 0, 3, 0, number(0, 3), number(1, 3), number(0, 2),
       number(1, 0)},
      {"a description goes left to the file above", 5, 0, 0, number(4, 0), number(6, 0), number(4, 3), number(5, 1)},
      {"line M links down to N outside the window", 12, 2, 0, number(11, 2), number(13, 2), number(12, 1),
       number(12, 3)},
      {"line Z's file stays down and right", 25, 3, 13, number(24, 3), number(25, 3), number(25, 2), number(25, 3)},
      {"a line outside the window has no links", 13, 1, 0, 0, 0, 0, 0},
  };
  for (const LinkCase& c : cases) {
    kv::FormItem item;
    const kv::GridColumn& where = kv::GRID_COLUMNS[static_cast<size_t>(c.column)];
    kv::link_grid_item(item, grid, 9, kv::GRID_BASE_COLUMN, c.line, c.column, where.start, where.end,
                       where.shown_flags, c.top);
    EXPECT_EQ(item.link_up, c.up) << c.name;
    EXPECT_EQ(item.link_down, c.down) << c.name;
    EXPECT_EQ(item.link_left, c.left) << c.name;
    EXPECT_EQ(item.link_right, c.right) << c.name;
    // The row is taken as passed in, even for the line outside the window.
    EXPECT_EQ(item.row, 9) << c.name;
    EXPECT_EQ(item.col, kv::GRID_BASE_COLUMN + where.start) << c.name;
    EXPECT_EQ(item.hit_left, item.col - 1) << c.name << ": the mouse from one column before";
    EXPECT_EQ(item.col2, kv::GRID_BASE_COLUMN + where.end) << c.name;
  }
}

TEST(GridLinks, TheFieldsStandInTheHeadingsColumns) {
  struct Case {
    int column;
    int first;
    int last;
  };
  // Description 6-28, drive 30, directory 32-49 (18 of its 28), file 51-75.
  const Case cases[] = {{kv::GRID_DESCRIPTION, 6, 28}, {kv::GRID_DRIVE, 30, 30}, {kv::GRID_DIRECTORY, 32, 49},
                        {kv::GRID_FILE, 51, 75}};
  // The table's columns are relative to GRID_BASE_COLUMN; the numbers expected here are screen
  // columns, both ends included.
  for (const Case& c : cases) {
    const kv::GridColumn& where = kv::GRID_COLUMNS[static_cast<size_t>(c.column)];
    EXPECT_EQ(kv::GRID_BASE_COLUMN + where.start, c.first) << c.column;
    EXPECT_EQ(kv::GRID_BASE_COLUMN + where.end, c.last) << c.column;
  }
  // With 18 of 28 characters in view, a directory field that could not scroll would hide the last
  // ten.
  EXPECT_EQ(kv::GRID_COLUMNS[kv::GRID_DIRECTORY].shown_flags & kv::ITEM_NO_SCROLL, 0) << "the directory scrolls";
}

}  // namespace
