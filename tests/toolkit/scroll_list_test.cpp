/*
 * Drives a scrolling list with single keys and checks what it returns, where the bar stands and
 * what is on the screen. Most moves go through run(), which hands the list one key and gives back
 * the code it ended with: a list event such as KEY_LIST_MOVED, or a key left to the caller. When
 * the list takes a key without ending, it waits for another, so those tests queue a later key
 * first. Further tests cover tag totals, tree lines drawn from a node's mask, sibling jumps, the
 * arithmetic of the scroll bar's thumb, and the form item that covers the list.
 */
#include "toolkit/scroll_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "list_fixture.h"
#include "support/key_names.h"
#include "toolkit/form_item.h"
#include "toolkit/key_codes.h"
#include "toolkit/list_draw.h"
#include "toolkit/list_run.h"
#include "toolkit/lowlevel/program_records.h"

namespace {

using kvtest::ListTest;

// ---- Moving and paging ----------------------------------------------------

struct MoveCase {
  const char* what;
  int count;
  int start_index;
  // Rows count from 1 and indexes from 0, so in each case first_visible equals index - row + 1:
  // index 19 on row 10 puts entry 10 at the top.
  int start_row;
  std::vector<uint16_t> keys;
  int index;          // current index afterwards
  int row;            // cursor row afterwards
  int first_visible;  // index of the entry on the first row
};

// GoogleTest prints the parameter of a failing case through this operator; without it the struct
// would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.what; }

class ListMoveTest : public ListTest, public ::testing::WithParamInterface<MoveCase> {};

// Checks the index, the row, the current node and the drawn text together, because a move has to
// keep all four in step. The text is compared on the cursor row, so a list that moved its numbers
// without redrawing would fail.
TEST_P(ListMoveTest, KeysMoveTheBarThenScroll) {
  const MoveCase& c = GetParam();
  fill(c.count);
  // The expected numbers in the table hold for a window of ten rows only.
  ASSERT_EQ(list.visible, 10);
  place(c.start_index, c.start_row);
  for (uint16_t key : c.keys) {
    EXPECT_EQ(run(key), kv::KEY_LIST_MOVED) << kvtest::key_name(key);
  }
  EXPECT_EQ(list.current_index, c.index);
  EXPECT_EQ(list.cursor_row, c.row);
  EXPECT_EQ(first_visible_index(), c.first_visible);
  ASSERT_NE(list.current, nullptr);
  char name[16];
  std::snprintf(name, sizeof name, "ENTRY%03d", c.index);
  EXPECT_EQ(kv::node_name(*list.current), name) << "the current node follows the index";
  EXPECT_EQ(row_text(entry_y(c.row), entry_x(), 8), name) << "the entry stands on the cursor row";
  EXPECT_EQ(beeps(), 0);
}

// A page key first takes the bar to the edge of the window and scrolls only when it is already
// there. From index 2 on row 3 the top entry is 0, so PgDn gives index 9 on row 10; the second
// PgDn adds ten, giving 19 with entry 10 on top. Near the end 95 + 10 is cut to 99. With five
// entries the bar stops at row 5, although the window has ten rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListMoveTest,
    ::testing::Values(
        MoveCase{"first PgDn takes the bar to the last row", 100, 2, 3, {kv::KEY_PGDN}, 9, 10, 0},
        MoveCase{"the second PgDn scrolls ten entries", 100, 2, 3, {kv::KEY_PGDN, kv::KEY_PGDN}, 19, 10, 10},
        MoveCase{"first PgUp takes the bar to the top row", 100, 19, 10, {kv::KEY_PGUP}, 10, 1, 10},
        MoveCase{"the second PgUp scrolls back", 100, 19, 10, {kv::KEY_PGUP, kv::KEY_PGUP}, 0, 1, 0},
        MoveCase{"PgDn near the end stops at the last entry", 100, 95, 10, {kv::KEY_PGDN}, 99, 10, 90},
        MoveCase{"Down on the last row scrolls one", 100, 9, 10, {kv::KEY_DOWN}, 10, 10, 1},
        MoveCase{"Up on the first row scrolls one", 100, 50, 1, {kv::KEY_UP}, 49, 1, 49},
        MoveCase{"Home shows the first entry on the first row", 100, 50, 5, {kv::KEY_HOME}, 0, 1, 0},
        MoveCase{"End shows the last entry on the last row", 100, 0, 1, {kv::KEY_END}, 99, 10, 90},
        MoveCase{"a short list: End stops the bar at the last entry", 5, 0, 1, {kv::KEY_END}, 4, 5, 0},
        MoveCase{"a short list: PgDn never goes below the last entry", 5, 1, 2, {kv::KEY_PGDN}, 4, 5, 0},
        MoveCase{"a short list: Down twice", 5, 0, 1, {kv::KEY_DOWN, kv::KEY_DOWN}, 2, 3, 0}));

// A list of rows without nodes, kept for its scroll bar, pages and
// scrolls as one of entries does.
TEST_F(ListTest, AListOfRowsWithoutNodesScrollsItsWindow) {
  // There is no node to show here, so the list works from count, current_index and cursor_row
  // alone.
  list.flags = kv::LIST_NO_DISPLAY;
  kv::init_scroll_bar(list, 0, 0, 0);
  list.count = 30;
  // init_scroll_bar leaves the cursor on the last row, as the form item test at the end shows, so
  // the row is set to match index 0.
  list.cursor_row = 1;
  struct Case {
    uint16_t key;
    int index;
    int row;
  };
  // Each case goes on from where the one before ended: Up moves the bar from row 10 to row 9
  // without scrolling, so the index drops from 19 to 18.
  const Case cases[] = {{kv::KEY_PGDN, 9, 10}, {kv::KEY_PGDN, 19, 10}, {kv::KEY_UP, 18, 9},
                        {kv::KEY_END, 29, 10}, {kv::KEY_HOME, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.key), kv::KEY_LIST_MOVED) << kvtest::key_name(c.key);
    EXPECT_EQ(list.current_index, c.index) << kvtest::key_name(c.key);
    EXPECT_EQ(list.cursor_row, c.row) << kvtest::key_name(c.key);
  }
}

TEST_F(ListTest, DownOnTheLastEntryBeepsAndStays) {
  fill(12);
  place(11, 10);
  // Down cannot move from the last entry, so the list beeps and keeps waiting. The queued Esc is
  // what ends the run.
  console->key(kv::KEY_ESC, in_ms(300));
  EXPECT_EQ(run(kv::KEY_DOWN), kv::KEY_ESC) << "the beep consumed Down; the list waited for the next key";
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(list.current_index, 11);
  EXPECT_EQ(list.cursor_row, 10);
  EXPECT_EQ(first_visible_index(), 2);
}

// Home beeps as well when the bar already stands on the first entry. One Esc is queued before each
// run, since each run uses one up.
TEST_F(ListTest, UpAndHomeOnTheFirstEntryBeep) {
  fill(12);
  console->key(kv::KEY_ESC, in_ms(300));
  EXPECT_EQ(run(kv::KEY_UP), kv::KEY_ESC);
  console->key(kv::KEY_ESC, in_ms(300));
  EXPECT_EQ(run(kv::KEY_HOME), kv::KEY_ESC);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(list.current_index, 0);
}

TEST_F(ListTest, KeysTheListDoesNotUseAreLeftForTheCaller) {
  fill(12);
  // Accented letters (Ç 80h, ä 84h, å 86h) are typed characters like any other.
  for (uint16_t key : {kv::KEY_ENTER, kv::KEY_F2, kv::KEY_TAB, kv::KEY_SPACE, kv::KEY_LEFT, uint16_t('x'),
                       uint16_t(0x80), uint16_t(0x84), uint16_t(0x86)}) {
    EXPECT_EQ(run(key), key) << kvtest::key_name(key);
  }
  EXPECT_EQ(list.current_index, 0);
}

// This code is used up silently. The result is Esc and not the code itself, so a caller does not
// see it come back.
TEST_F(ListTest, TheSwallowedCodeIsTakenWithoutAMove) {
  fill(12);
  console->key(kv::KEY_ESC, in_ms(300));
  EXPECT_EQ(run(kv::KEY_LIST_SWALLOWED), kv::KEY_ESC) << "the list waited for the next key";
  EXPECT_EQ(list.current_index, 0);
}

TEST_F(ListTest, EnterMovesDownWithTheEnterFlag) {
  list.flags = kv::LIST_ENTER_DOWN;
  fill(12);
  EXPECT_EQ(run(kv::KEY_ENTER), kv::KEY_LIST_MOVED);
  EXPECT_EQ(list.current_index, 1);
}

// The first Down comes with run() and moves to index 1; the queued one moves to 2 without a return
// in between. A caller that sets this flag is not told about single moves.
TEST_F(ListTest, WithoutTheMovedEventTheListRunsOn) {
  list.flags = kv::LIST_NO_MOVED_EVENT;
  fill(12);
  console->key(kv::KEY_DOWN, in_ms(300));
  console->key(kv::KEY_F2, in_ms(600));
  EXPECT_EQ(run(kv::KEY_DOWN), kv::KEY_F2);
  EXPECT_EQ(list.current_index, 2) << "both Downs moved; F2 ended the list";
}

// An empty list hands back the event it was given, even a key it would otherwise use, and neither
// beeps nor waits. No key is queued here for it to wait for.
TEST_F(ListTest, EscOrAnEmptyListReturnsAtOnce) {
  fill(12);
  EXPECT_EQ(run(kv::KEY_ESC), kv::KEY_ESC);
  kv::free_list_nodes(list);
  EXPECT_EQ(run(kv::KEY_DOWN), kv::KEY_DOWN) << "an empty list leaves the event as it came";
  EXPECT_EQ(run(0), 0) << "and does not wait";
  EXPECT_EQ(beeps(), 0);
}

// The repeat delays are shared input state, so a run must leave them as it found them, also when
// it ends with a move. Otherwise the caller's later input would repeat at a different pace.
TEST_F(ListTest, TheListsRepeatDelaysComeBackAsTheyWere) {
  kv::input_state().first_repeat_delay = 70;
  kv::input_state().repeat_interval = 20;
  fill(12);
  EXPECT_EQ(run(kv::KEY_DOWN), kv::KEY_LIST_MOVED);
  EXPECT_EQ(kv::input_state().first_repeat_delay, 70);
  EXPECT_EQ(kv::input_state().repeat_interval, 20);
}

// ---- Tagging ---------------------------------------------------------------

TEST_F(ListTest, TaggingTwiceLeavesTheTotalsAsTheyWere) {
  // Sizes are 1000 plus the index, so entry 3 adds 1003 and a total taken from the wrong node
  // would show. Space, Right and Left all toggle: here Right removes the tag and Left sets it
  // again. Count and size have to change together with the node's flag.
  list.flags = kv::LIST_TAGGING;
  fill(12, 1000);
  place(3, 4);
  EXPECT_EQ(run(kv::KEY_SPACE), kv::KEY_ENTRY_TAGGED);
  EXPECT_EQ(list.tagged_count, 1);
  EXPECT_EQ(list.tagged_size, 1003u);
  EXPECT_NE(list.current->flags & kv::NODE_TAGGED, 0);
  EXPECT_EQ(pc::screen_char(*machine, list.inner_left + 2, entry_y(4)), 4) << "the tag mark";
  EXPECT_EQ(row_text(entry_y(4), list.inner_left + 3, 8), "ENTRY003") << "the name one column on";

  EXPECT_EQ(run(kv::KEY_RIGHT), kv::KEY_ENTRY_UNTAGGED);
  EXPECT_EQ(list.tagged_count, 0);
  EXPECT_EQ(list.tagged_size, 0u);
  EXPECT_EQ(pc::screen_char(*machine, list.inner_left + 2, entry_y(4)), ' ');
  EXPECT_EQ(run(kv::KEY_LEFT), kv::KEY_ENTRY_TAGGED);
}

// may_tag is asked before anything changes, and 0 refuses. A refused Space comes back as a plain
// key, so the caller can tell it from a tag that was set; count, size, flag and screen stay as
// they were.
TEST_F(ListTest, AVetoKeepsTheNodeUntagged) {
  list.flags = kv::LIST_TAGGING;
  list.may_tag = [](const kv::TreeNode& node) { return kv::node_name(node) == "ENTRY001" ? 0 : 1; };
  fill(12, 10);
  place(1, 2);
  EXPECT_EQ(run(kv::KEY_SPACE), kv::KEY_SPACE) << "no F000h; the key is left as it came";
  EXPECT_EQ(list.tagged_count, 0);
  EXPECT_EQ(list.tagged_size, 0u);
  EXPECT_EQ(list.current->flags & kv::NODE_TAGGED, 0);
  EXPECT_EQ(pc::screen_char(*machine, list.inner_left + 2, entry_y(2)), ' ');
  EXPECT_EQ(run(kv::KEY_DOWN), kv::KEY_LIST_MOVED);
  EXPECT_EQ(run(kv::KEY_SPACE), kv::KEY_ENTRY_TAGGED) << "the next node may be tagged";
}

TEST_F(ListTest, WithoutTheTaggingFlagSpaceIsTheCallers) {
  fill(12);
  EXPECT_EQ(run(kv::KEY_SPACE), kv::KEY_SPACE);
  EXPECT_EQ(list.tagged_count, 0);
}

// The list keeps several plain pointers into its nodes, and one left behind would point at freed
// memory. work is set by hand so that it too has something to lose. The totals go to zero with the
// nodes they were summed from. Of the flags only those for tagging and search marks are cleared; a
// caller that fills the list again has to set them anew.
TEST_F(ListTest, FreeingTheNodesForgetsEverythingAboutThem) {
  list.flags = kv::LIST_TAGGING | kv::LIST_SEARCH_MARKS | kv::LIST_SIBLING_TABS;
  fill(30, 5);
  place(20, 10);
  EXPECT_EQ(run(kv::KEY_SPACE), kv::KEY_ENTRY_TAGGED);
  list.work = list.current;
  kv::free_list_nodes(list);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  EXPECT_EQ(list.current, nullptr);
  EXPECT_EQ(list.work, nullptr);
  EXPECT_EQ(list.first_visible, nullptr);
  EXPECT_EQ(list.after_visible, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.current_index, 0);
  EXPECT_EQ(list.target_index, 0);
  EXPECT_EQ(list.tagged_count, 0);
  EXPECT_EQ(list.tagged_size, 0u);
  EXPECT_EQ(list.flags, kv::LIST_SIBLING_TABS) << "tagging and the search marks go";
}

// ---- Drawing ---------------------------------------------------------------

TEST_F(ListTest, AnEmptyListShowsItsText) {
  fill(0);
  EXPECT_EQ(row_text(entry_y(1), entry_x(), 12), "<<No Files>>");
  EXPECT_EQ(attribute(entry_x(), entry_y(1)), kvtest::attr(kvtest::colour::SELECTION, kvtest::colour::BACKGROUND));
  EXPECT_EQ(list.cursor_row, 1);
  list.empty_text = "No Usage Logs";
  kv::draw_list_entries(list);
  // The new text is 13 characters long; reading 14 also checks that the cell after it is blank.
  EXPECT_EQ(row_text(entry_y(1), entry_x(), 14), "No Usage Logs ");
}

// Moving from row 5 to row 6 has to repaint both rows: the new one in the bar colours, the old one
// back in the entry colours. The bar runs from the entry's first column to two columns left of the
// scroll bar.
TEST_F(ListTest, EntriesBarAndScrollBarInTheirColours) {
  using namespace kvtest;
  fill(30);
  place(4, 5);
  EXPECT_EQ(run(kv::KEY_DOWN), kv::KEY_LIST_MOVED);
  for (int row = 1; row <= 10; ++row) {
    char name[16];
    std::snprintf(name, sizeof name, "ENTRY%03d", row - 1);
    EXPECT_EQ(row_text(entry_y(row), entry_x(), 8), name);
  }
  EXPECT_EQ(attribute(entry_x(), entry_y(6)), attr(colour::BAR_TEXT, colour::BAR)) << "the bar on the new row";
  EXPECT_EQ(attribute(list.bar_column - 2, entry_y(6)), attr(colour::BAR_TEXT, colour::BAR));
  EXPECT_EQ(attribute(entry_x(), entry_y(5)), attr(colour::SELECTION, colour::GREETING_BACKGROUND))
      << "the old row back in the entry colours";
  EXPECT_EQ(attribute(list.inner_left + 1, entry_y(5)), attr(colour::GREETING_TEXT, colour::GREETING_BACKGROUND));
  const int bar = list.bar_column;
  // 24 and 25 are the up and down arrows of the PC character set. They take the first and last
  // entry rows, which leaves eight track rows between them for the thumb (178) on its shaded
  // ground (176).
  EXPECT_EQ(pc::screen_char(*machine, bar, entry_y(1)), 24);
  EXPECT_EQ(pc::screen_char(*machine, bar, entry_y(10)), 25);
  EXPECT_EQ(attribute(bar, entry_y(1)), attr(colour::GREETING_BACKGROUND, kv::config().colours.greeting_border_colour));
  const int thumb_y = list.inner_top + 2 + list.thumb_row;
  EXPECT_EQ(list.thumb_row, kv::thumb_position(list, 5, 30, 10));
  for (int y = list.inner_top + 2; y <= list.inner_bottom - 2; ++y) {
    EXPECT_EQ(pc::screen_char(*machine, bar, y), y == thumb_y ? 178 : 176) << "row " << y;
  }
}

TEST_F(ListTest, TheArrowOptionShowsPlainEnds) {
  kv::config().display_options = kv::DISPLAY_OPTION_ARROW;
  fill(3);
  EXPECT_EQ(pc::screen_char(*machine, list.bar_column, entry_y(1)), 177);
  EXPECT_EQ(pc::screen_char(*machine, list.bar_column, entry_y(10)), 177);
}

// With the bar colour equal to the background the selected row could not be told from the others.
// The attribute is therefore turned round: the text takes the bar's colour and stands on the bar
// text's colour.
TEST_F(ListTest, TheBarColoursSwapOnAMonochromeScreenWhereTheBarWouldVanish) {
  kv::config().colours.bar_colour = kvtest::colour::BACKGROUND;
  kv::video_state().mono = 1;
  fill(3);
  kv::highlight_list_row(list, 1, 1);
  EXPECT_EQ(attribute(entry_x(), entry_y(1)), kvtest::attr(kvtest::colour::BACKGROUND, kvtest::colour::BAR_TEXT));
}

// With this flag the tag character stands one column further left than the usual tag mark, in the
// very column the row marker uses. Taking the marker away must write the node's own character
// back, or the tag would vanish from the screen while the node stays tagged.
TEST_F(ListTest, TheRowMarkerGivesBackTheOwnTagCharacter) {
  list.flags = kv::LIST_OWN_TAG_CHARS;
  fill(4);
  list.head->flags |= kv::NODE_TAGGED;
  list.head->tag_char = '*';
  kv::draw_list_entries(list);
  EXPECT_EQ(pc::screen_char(*machine, list.inner_left + 1, entry_y(1)), '*');
  kv::mark_list_row(list, 1);
  EXPECT_EQ(pc::screen_char(*machine, list.inner_left + 1, entry_y(1)), 175);
  kv::mark_list_row(list, 0);
  EXPECT_EQ(pc::screen_char(*machine, list.inner_left + 1, entry_y(1)), '*');
}

// ---- Tree lines and sibling jumps ------------------------------------------

struct TreeLineCase {
  // The highest bit set is the node's own level; a lower bit means that a line runs on past it at
  // that level. Bit 0 belongs to the root and draws nothing.
  uint32_t mask;
  uint8_t flags;
  int indent;
  std::string expected;  // '|' 179, '+' 195, '`' 192, '-' 196
};

// Lets the tables write tree lines in plain ASCII. Every '|', '+', '`' and '-' in the string is
// replaced, so an entry name passed through here must not contain one.
std::string box(std::string s) {
  for (char& c : s) {
    if (c == '|') c = static_cast<char>(179);
    if (c == '+') c = static_cast<char>(195);
    if (c == '`') c = static_cast<char>(192);
    if (c == '-') c = static_cast<char>(196);
  }
  return s;
}

// Mask 0xB is 1011 in binary: the node is at level 3, bit 1 draws a '|', bit 2 is clear and leaves
// three blanks, and the last step is the node's own corner, giving "|     `--". NODE_HAS_SIBLING
// picks a tee instead of the corner. indent is the width of one level, so 0 draws nothing. depth
// is not set, as the lines come from the mask and the flag.
TEST(TreeLines, TheContinuationMaskDrawsTheLines) {
  const TreeLineCase cases[] = {
      {0x1, 0, 3, ""},                       // the root: no line
      {0x3, kv::NODE_HAS_SIBLING, 3, "+--"},  // a child with a later sibling
      {0x3, 0, 3, "`--"},                     // the last child
      {0x7, 0, 3, "|  `--"},                  // grandchild below a parent with a later sibling
      {0x5, kv::NODE_HAS_SIBLING, 3, "   +--"},  // grandchild below the last child
      {0x7, kv::NODE_HAS_SIBLING, 2, "| +-"},
      {0x7, 0, 1, "|`"},
      {0xB, 0, 3, "|     `--"},
      {0x3, 0, 0, ""},
  };
  for (const TreeLineCase& c : cases) {
    kv::TreeNode node;
    node.continuation_mask = c.mask;
    node.flags = c.flags;
    EXPECT_EQ(kv::tree_line_text(node, c.indent, 0), box(c.expected))
        << "mask " << c.mask << " indent " << c.indent;
  }
  // Mask 0x7 would draw two levels, so the empty result is due to the flag.
  kv::TreeNode node;
  node.continuation_mask = 0x7;
  EXPECT_EQ(kv::tree_line_text(node, 3, kv::LIST_NO_TREE_LINES), "");
}

class TreeListTest : public ListTest {
 protected:
  // C:\ ; DOS (with UTIL below it) ; GAMES ; KV (with DATA and HELP): the
  // masks and sibling flags as a tree pane has them.
  void build() {
    list.indent = 3;
    kv::init_scroll_bar(list, 0, 0, 0);
    struct Row {
      const char* name;
      uint8_t depth;
      uint32_t mask;
      uint8_t flags;
    };
    // Rows stand in the order they are shown, each parent directly before its children. Flag 1 is
    // on DOS, GAMES and DATA, the entries with a later sibling. UTIL has mask 0x7 because the line
    // from DOS to GAMES passes it; DATA and HELP have 0x5 because KV is the last child.
    const Row rows[] = {{"C:\\", 0, 0x1, 0},   {"DOS", 1, 0x3, 1},  {"UTIL", 2, 0x7, 0}, {"GAMES", 1, 0x3, 1},
                        {"KV", 1, 0x3, 0},     {"DATA", 2, 0x5, 1}, {"HELP", 2, 0x5, 0}};
    kv::TreeNode* last = nullptr;
    for (const Row& r : rows) {
      auto node = kv::make_tree_node();
      kv::set_node_name(*node, r.name);
      node->depth = r.depth;
      node->continuation_mask = r.mask;
      node->flags = r.flags;
      // The list takes over the node here, so from now on it is reached through the returned
      // pointer, which is also the place to link the next one after.
      last = kv::link_tree_node(std::move(node), last, list);
    }
    list.current = list.head;
    kv::draw_list_entries(list);
  }
};

TEST_F(TreeListTest, TheTreeIsDrawnWithItsLinesAndTheBarOnTheName) {
  build();
  EXPECT_EQ(row_text(entry_y(1), entry_x(), 4), "C:\\ ");
  EXPECT_EQ(row_text(entry_y(2), entry_x(), 6), box("+--DOS"));
  EXPECT_EQ(row_text(entry_y(3), entry_x(), 10), box("|  `--UTIL"));
  EXPECT_EQ(row_text(entry_y(5), entry_x(), 5), box("`--KV"));
  EXPECT_EQ(row_text(entry_y(7), entry_x(), 10), box("   `--HELP"));
  place(2, 3);
  kv::highlight_list_row(list, 3, 1);
  using namespace kvtest;
  // UTIL's lines are two steps of three columns, so its name, and with it the bar, starts six
  // columns in.
  EXPECT_EQ(attribute(entry_x() + 6, entry_y(3)), attr(colour::BAR_TEXT, colour::BAR)) << "the bar starts at the name";
  EXPECT_EQ(attribute(entry_x() + 5, entry_y(3)), attr(colour::SELECTION, colour::GREETING_BACKGROUND));
}

// The distance is counted in entries, and 0 means there is no sibling that way. The search passes
// over deeper entries and stops at a less deep one: from GAMES back it skips UTIL and finds DOS
// two up, while from UTIL back it meets DOS, its parent, and gives 0.
TEST_F(TreeListTest, SiblingDistances) {
  build();
  struct Case {
    int index;
    int forward;
    int backward;
  };
  const Case cases[] = {
      {0, 0, 0},  // the root: no sibling, nothing before
      {1, 2, 0},  // DOS: GAMES two on; before it the less deep root
      {2, 0, 0},  // UTIL: the last child, and DOS before it is less deep
      {3, 1, 2},  // GAMES: KV next, DOS two back
      {4, 0, 1},  // KV: the last, GAMES one back
      {6, 0, 1},  // HELP: DATA one back
  };
  for (const Case& c : cases) {
    // move_list_cursor brings the current entry to target_index, which is where sibling_distance
    // measures from.
    list.target_index = c.index;
    kv::move_list_cursor(list);
    EXPECT_EQ(kv::sibling_distance(list, 1), c.forward) << "forward from " << c.index;
    EXPECT_EQ(kv::sibling_distance(list, 0), c.backward) << "backward from " << c.index;
  }
}

TEST_F(TreeListTest, TabJumpsToTheNextEntryOfTheSameDepth) {
  list.flags = kv::LIST_SIBLING_TABS;
  build();
  place(1, 2);
  EXPECT_EQ(run(kv::KEY_TAB), kv::KEY_LIST_MOVED);
  EXPECT_EQ(kv::node_name(*list.current), "GAMES");
  EXPECT_EQ(run(kv::KEY_SHIFT_TAB), kv::KEY_LIST_MOVED);
  EXPECT_EQ(kv::node_name(*list.current), "DOS");
  // A Shift-Tab that finds no sibling does not end the run, so F2 is queued to do so.
  console->key(kv::KEY_F2, in_ms(300));
  EXPECT_EQ(run(kv::KEY_SHIFT_TAB), kv::KEY_F2) << "no earlier sibling: Shift-Tab is taken and nothing moves";
  EXPECT_EQ(kv::node_name(*list.current), "DOS");
}

// ---- The thumb -------------------------------------------------------------

TEST_F(ListTest, ThumbPositionsRunFromTheFirstToTheLastTrackRow) {
  fill(0);
  // Two rows at each end of the inner rectangle are not track, so rows 0 to 7 remain, eight in
  // all.
  const int last_row = list.inner_bottom - list.inner_top - 4;  // 7
  // Counts start at 2: with a single entry the first and the last are the same, and it could not
  // stand on row 0 and on row 7 at once.
  for (int count : {2, 3, 5, 9, 10, 11, 50, 100, 1000}) {
    int previous = 0;
    for (int i = 0; i < count; ++i) {
      const int p = kv::thumb_position(list, i, count, list.visible);
      EXPECT_GE(p, previous) << count << " entries, index " << i;
      EXPECT_LE(p, last_row);
      previous = p;
    }
    EXPECT_EQ(kv::thumb_position(list, 0, count, list.visible), 0);
    EXPECT_EQ(kv::thumb_position(list, count - 1, count, list.visible), last_row);
  }
  EXPECT_EQ(kv::thumb_position(list, 50, 100, list.visible), 50 * 8 / 100);
  EXPECT_EQ(kv::thumb_position(list, 2, 5, list.visible), 4) << "8 track rows spread over 5 entries";
}

// The track has height - 3 rows, which is zero or less for these heights, and a count of 1 makes
// count - 1 zero. Neither may end up as a divisor; the answer is 0 in each case.
TEST_F(ListTest, ALowWindowHasNoTrackAndDividesByNothing) {
  for (int height : {0, 1, 2, 3}) {
    list.inner_top = 5;
    list.inner_bottom = 5 + height;
    for (int count : {1, 2, 3, 10}) {
      EXPECT_EQ(kv::thumb_position(list, 0, count, 1), 0) << height;
      EXPECT_EQ(kv::thumb_position(list, count - 1, count, 1), 0) << height;
    }
  }
}

// index_for_thumb_row undoes thumb_position. Several entries share a track row, and the last of
// them is wanted: for row 4, 62 * 8 / 100 is still 4 while 63 * 8 / 100 is already 5.
TEST_F(ListTest, TheThumbRowGivesTheLargestIndexAtOrAboveIt) {
  fill(100);
  for (int row = 0; row <= 7; ++row) {
    const int index = kv::index_for_thumb_row(list, row);
    EXPECT_LE(kv::thumb_position(list, index, 100, 10), row);
    // On row 7 the answer is the last entry, 99, and there is no next one to compare with.
    if (index + 1 < 100) {
      EXPECT_GT(kv::thumb_position(list, index + 1, 100, 10), row) << row;
    }
  }
  EXPECT_EQ(kv::index_for_thumb_row(list, 4), 62);
  EXPECT_EQ(kv::index_for_thumb_row(list, 7), 99);
}

}  // namespace

namespace {

// Items are numbered from 0 in the order they were added, so the empty setup is item 1 and stands
// in for the list. init_scroll_bar gives it the list's rectangle, for drawing and for hits alike,
// from one column inside the left edge up to the scroll bar. The buttons on either side of it show
// whether a neighbour was changed by mistake.
TEST_F(ListTest, TheListsFormItemCoversItsInnerRectangle) {
  kv::Form form;
  kv::FormItemSetup button;
  button.row = button.row2 = 20;
  button.col = 5;
  button.col2 = 10;
  button.data = "OK";
  kv::add_form_item(form, 1, button);
  kv::add_form_item(form, 0, kv::FormItemSetup{});
  kv::add_form_item(form, 0, button);
  kv::init_scroll_bar(list, 2, 1, 2);
  EXPECT_EQ(list.inner_top, TOP + 1);
  EXPECT_EQ(list.inner_bottom, BOTTOM - 2);
  EXPECT_EQ(list.inner_left, LEFT + 1);
  EXPECT_EQ(list.bar_column, RIGHT - 2);
  // That is inner_bottom - inner_top - 1: the top and bottom rows of the inner rectangle hold no
  // entries.
  EXPECT_EQ(list.visible, BOTTOM - 2 - TOP - 1 - 1);
  EXPECT_EQ(list.cursor_row, list.visible);
  EXPECT_EQ(list.tag_char, 4);
  EXPECT_EQ(list.hit, -1);
  const kv::FormItem& item = *kv::get_form_item(form, 1);
  EXPECT_EQ(item.row, list.inner_top);
  EXPECT_EQ(item.row2, list.inner_bottom);
  EXPECT_EQ(item.col, list.inner_left + 1);
  EXPECT_EQ(item.col2, list.bar_column);
  EXPECT_EQ(item.hit_left, list.inner_left + 1);
  EXPECT_EQ(item.hit_right, list.bar_column);
  EXPECT_EQ(kv::get_form_item(form, 2)->row, 20) << "the other items keep their places";
  kv::free_form(form);
}

}  // namespace
