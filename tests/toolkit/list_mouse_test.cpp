/*
 * Checks how mouse presses and releases turn into list movements, double clicks, tagging and
 * scrolling. A table first drives next_click_state alone; the other tests script console events
 * with times in milliseconds and let run() work through them until the list reports a code. A run
 * ends at the first reported code, so a script that causes several reports needs several runs, and
 * the click state has to survive between them. The last test passes a click from a form on to the
 * list.
 */
#include "toolkit/list_mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "list_fixture.h"
#include "toolkit/form_item.h"
#include "toolkit/form_loop.h"
#include "toolkit/key_codes.h"

namespace {

using kvtest::ListTest;

// ---- The click state as a table ---------------------------------------------

struct ClickCase {
  // Serves as the printed name of the case, so a failure is described in words.
  const char* what;
  kv::ClickStep step;
  // The expected outcome starts here; the step above is the input.
  int state;
  bool double_click;
  bool fast_repeat;
};

// GoogleTest prints parameters through this operator; without it a failing case would show up as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const ClickCase& c) { return os << c.what; }

class ClickTableTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickTableTest, NextState) {
  const ClickCase& c = GetParam();
  // State 1 is a first press, 2 its release, 3 a second press and 0 no click. The second release
  // comes in as candidate 4 but goes out as state 2 with double_click set, so 4 is not an outcome
  // in the table.
  const kv::ClickOutcome out = kv::next_click_state(c.step);
  EXPECT_EQ(out.state, c.state);
  EXPECT_EQ(out.double_click, c.double_click);
  EXPECT_EQ(out.fast_repeat, c.fast_repeat);
}

// ClickStep: state, candidate, hit, old hit, on an entry row, too slow.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickTableTest,
    ::testing::Values(
        ClickCase{"a first press on an entry", {0, 1, 3, -1, true, false}, 1, false, false},
        ClickCase{"its release on the same entry", {1, 2, 3, 3, true, false}, 2, false, false},
        ClickCase{"the second press", {2, 3, 3, 3, true, false}, 3, false, false},
        ClickCase{"the second release is the double click", {3, 4, 3, 3, true, false}, 2, true, false},
        ClickCase{"a second press on another entry starts anew", {2, 3, 4, 3, true, false}, 1, false, false},
        ClickCase{"a release after moving to another entry", {3, 4, 5, 3, true, false}, 0, false, false},
        ClickCase{"dragging across entries repeats quickly", {1, 1, 4, 3, true, false}, 1, false, true},
        ClickCase{"coming into the list from outside is not quick", {1, 1, 4, -1, true, false}, 1, false, false},
        ClickCase{"a second press at the double-click limit is a first press", {2, 3, 3, 3, true, true}, 1, false, false},
        ClickCase{"a release off the entries leaves no click", {1, 2, 0, 0, false, false}, 0, false, false},
        ClickCase{"a press held on the scroll bar stays held", {0, 1, 12, -1, false, false}, 1, false, false},
        ClickCase{"nothing new changes nothing", {3, 3, 3, 3, true, false}, 3, false, false}));

// ---- Clicks on the running list ---------------------------------------------

TEST_F(ListTest, AClickOnAnEntryMovesThere) {
  fill(30);
  // With entry 0 on row 1, row 5 shows index 4.
  click_at(entry_x() + 2, entry_y(5), 100);
  EXPECT_EQ(run(), kv::KEY_LIST_MOVED);
  EXPECT_EQ(list.current_index, 4);
  EXPECT_EQ(list.cursor_row, 5);
}

TEST_F(ListTest, ADoubleClickOnAnEntryIsReportedAtTheSecondRelease) {
  fill(30);
  // Entry 0 is already current, so the first press moves nothing and a single run lasts until the
  // second release.
  double_click_at(entry_x() + 2, entry_y(1), 100);
  EXPECT_EQ(run(), kv::KEY_LIST_DOUBLE_CLICK);
  EXPECT_EQ(list.current_index, 0);
  EXPECT_EQ(console->pending(), 0u) << "the second release was the last event";
}

TEST_F(ListTest, ADoubleClickOnAnotherEntryMovesFirstThenReports) {
  fill(30);
  double_click_at(entry_x(), entry_y(4), 100);
  // This run returns at the first press, with the release and the second click still in the
  // script. The next run can only see a double click because the first press is remembered.
  EXPECT_EQ(run(), kv::KEY_LIST_MOVED) << "the first press moves the bar";
  EXPECT_EQ(list.current_index, 3);
  EXPECT_EQ(run(), kv::KEY_LIST_DOUBLE_CLICK);
}

TEST_F(ListTest, ASlowSecondClickIsANewFirstClick) {
  fill(30);
  click_at(entry_x(), entry_y(1), 100);
  // The second click comes 1200 ms after the first, too late to pair with it. Neither click moves
  // the bar, as entry 0 is current, so the run goes on until Esc.
  click_at(entry_x(), entry_y(1), 1300);
  console->key(kv::KEY_ESC, in_ms(1600));
  EXPECT_EQ(run(), kv::KEY_ESC) << "no double click";
}

TEST_F(ListTest, InATaggingListTheSecondPressTagsInsteadOfADoubleClick) {
  list.flags = kv::LIST_TAGGING;
  // Entry i gets size 7 + i, so tagging entry 0 adds exactly 7 to the tagged size.
  fill(30, 7);
  double_click_at(entry_x(), entry_y(1), 100);
  // Gives the second run something to end on; a double click wrongly reported at the release would
  // come back before this key.
  console->key(kv::KEY_ESC, in_ms(600));
  EXPECT_EQ(run(), kv::KEY_ENTRY_TAGGED);
  EXPECT_EQ(list.tagged_count, 1);
  EXPECT_EQ(list.tagged_size, 7u);
  EXPECT_EQ(run(), kv::KEY_ESC) << "the second release reports no double click";
  EXPECT_EQ(list.tagged_count, 1);
}

TEST_F(ListTest, APressOutsideEndsTheListWhenTheScreenSaysSo) {
  fill(30);
  place(3, 4);
  int asked = 0;
  // The counter doubles as the answer: the first call returns 1, which lets the list end, and a
  // further call would show in `asked`.
  auto leave = [&asked](kv::InputEvent&) { return ++asked; };
  click_at(70, 20, 100);
  EXPECT_EQ(run(0, leave), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(pc::screen_char(*machine, list.inner_left + 1, entry_y(4)), 175) << "the row marker";
  EXPECT_EQ(attribute(entry_x(), entry_y(4)), kvtest::attr(kvtest::colour::SELECTION, kvtest::colour::GREETING_BACKGROUND))
      << "the bar is off";
  // The list keeps the row of its marker, which the next run blanks.
  EXPECT_EQ(list.marker_row, 4);

  console->key(kv::KEY_DOWN, in_ms(100));
  EXPECT_EQ(run(), kv::KEY_LIST_MOVED);
  EXPECT_EQ(pc::screen_char(*machine, list.inner_left + 1, entry_y(4)), ' ') << "running again removes the marker";
}

TEST_F(ListTest, APressOutsideThatTheScreenDeclinesIsIgnored) {
  fill(30);
  click_at(70, 20, 100);
  // A declined press leaves the list waiting, so a key is needed to end the run.
  console->key(kv::KEY_F2, in_ms(400));
  EXPECT_EQ(run(0, [](kv::InputEvent&) { return 0; }), kv::KEY_F2);
  EXPECT_EQ(list.current_index, 0);
}

TEST_F(ListTest, HoldingTheButtonBelowTheEntriesScrolls) {
  fill(30);
  // Index 9 on row 10 puts the bar on the last entry row, so each step down has to scroll the
  // entries instead of moving the bar.
  place(9, 10);
  // The pointer rests on the row just below the ten entry rows, and the button stays down from 100
  // to 600 ms.
  console->mouse_move_cell(entry_x(), list.inner_bottom, in_ms(100));
  console->mouse_button(0, true, in_ms(100));
  console->mouse_button(0, false, in_ms(600));
  console->key(kv::KEY_ESC, in_ms(900));
  // Each step ends a run with KEY_LIST_MOVED, so the loop starts the list again while the button
  // is still held and counts the steps. Esc at 900 ms ends it.
  int moves = 0;
  uint16_t code = 0;
  while ((code = run()) == kv::KEY_LIST_MOVED) ++moves;
  EXPECT_EQ(code, kv::KEY_ESC);
  EXPECT_GT(moves, 5) << "a held button repeats quickly while the list runs";
  // The index starts at 9 and each report stands for one entry, so no step is lost or doubled
  // between runs.
  EXPECT_EQ(list.current_index, 9 + moves);
  EXPECT_EQ(list.cursor_row, 10);
}

TEST_F(ListTest, AHeldButtonComingFromAnotherItemDoesNotScroll) {
  fill(30);
  place(9, 10);
  // The script is the same as in the test before; only this value, which says that the pointer was
  // away from the list, keeps the held button from scrolling.
  list.hit = kv::HIT_LEFT_LIST;
  console->mouse_move_cell(entry_x(), list.inner_bottom, in_ms(100));
  console->mouse_button(0, true, in_ms(100));
  console->mouse_button(0, false, in_ms(600));
  console->key(kv::KEY_ESC, in_ms(900));
  EXPECT_EQ(run(), kv::KEY_ESC);
  EXPECT_EQ(list.current_index, 9);
}

TEST_F(ListTest, TheArrowsOfTheScrollBarMoveByOne) {
  fill(30);
  // The arrows share screen rows with the first and last entries: the lower one is on entry row
  // 10, the upper one on row 1.
  click_at(list.bar_column, list.inner_bottom - 1, 100);
  EXPECT_EQ(run(), kv::KEY_LIST_MOVED);
  EXPECT_EQ(list.current_index, 1);
  click_at(list.bar_column, list.inner_top + 1, 100);
  EXPECT_EQ(run(), kv::KEY_LIST_MOVED);
  EXPECT_EQ(list.current_index, 0);
}

TEST_F(ListTest, TheTrackBelowTheThumbPagesDown) {
  fill(30);
  // This is the cell above the lower arrow. The thumb is at the top for entry 0, so the click
  // lands below it and moves on by one page of 10 entries.
  click_at(list.bar_column, list.inner_bottom - 2, 100);
  EXPECT_EQ(run(), kv::KEY_LIST_MOVED);
  EXPECT_EQ(list.current_index, 10);
  EXPECT_EQ(list.scroll_state, 10) << "a held button would go on downwards";
}

TEST_F(ListTest, DraggingTheThumbShowsItsEntryOnTheLastRow) {
  fill(100);
  // The track begins under the upper arrow, and the thumb stands on this first cell while entry 0
  // is current. thumb_row counts from here, starting at 0.
  const int thumb_y = list.inner_top + 2;
  console->mouse_move_cell(list.bar_column, thumb_y, in_ms(100));
  console->mouse_button(0, true, in_ms(100));
  console->mouse_move_cell(list.bar_column, thumb_y + 2, in_ms(200));
  console->mouse_move_cell(list.bar_column, thumb_y + 4, in_ms(300));
  console->mouse_button(0, false, in_ms(400));
  // Starts at -1 so that the expected 0 also proves that the hook ran at least once during the
  // drag.
  int thumbs_during_drag = -1;
  // Replaces the fixture's hook and with it the limit on idle polls, so the script itself has to
  // end the run; the release at 400 ms does.
  kv::input_state().idle_hook = [&](kv::InputEvent&) {
    if (list.scroll_state != kv::SCROLL_DRAGGING) return;
    int thumbs = 0;
    for (int y = thumb_y; y <= list.inner_bottom - 2; ++y) {
      thumbs += pc::screen_char(*machine, list.bar_column, y) == 178 ? 1 : 0;
    }
    // Keeps the highest count, so a thumb seen in a single poll is enough to fail the test.
    thumbs_during_drag = std::max(thumbs_during_drag, thumbs);
  };
  EXPECT_EQ(run(), kv::KEY_LIST_MOVED);
  EXPECT_EQ(thumbs_during_drag, 0) << "the pointer stands for the thumb while it is dragged";
  // The track has 8 cells for 100 entries, 12.5 entries to a cell, so cell 4 covers indexes 50 to
  // 62.
  EXPECT_EQ(list.current_index, 62) << "the largest index whose thumb stands on row 4";
  EXPECT_EQ(list.cursor_row, 10);
  // With index 62 on the last of ten rows, the first row shows 62 - 9 = 53.
  EXPECT_EQ(first_visible_index(), 53);
  EXPECT_EQ(list.scroll_state, 0);
  EXPECT_EQ(list.thumb_row, 4);
  EXPECT_EQ(pc::screen_char(*machine, list.bar_column, thumb_y + 4), 178);
  // The thumb's old cell has to be track again, drawn as 176, where the thumb is 178.
  EXPECT_EQ(pc::screen_char(*machine, list.bar_column, thumb_y), 176);
}

TEST_F(ListTest, AClickOnTheCurrentEntryOfAListWithoutDisplayIsReported) {
  // Has to be set before fill(), which already draws the entries.
  list.flags = kv::LIST_NO_DISPLAY;
  fill(30);
  click_at(entry_x(), entry_y(1), 100);
  EXPECT_EQ(run(), kv::KEY_LIST_ENTRY_CLICK);
  EXPECT_NE(row_text(entry_y(1), entry_x(), 8), "ENTRY000") << "nothing drawn";
}

TEST_F(ListTest, TheHitTestClassifiesThePointer) {
  fill(30);
  struct Case {
    int col;
    int row;
    int hit;
    bool on_entry;
  };
  // Results 1 to 10 are the entry rows, 0 the line above them, 11 the line below, 12 the scroll
  // bar and -1 elsewhere. The entry area reaches up to the column before the bar but leaves out
  // inner_left.
  const Case cases[] = {
      {entry_x(), list.inner_top, 0, false},
      {entry_x(), list.inner_top + 1, 1, true},
      {list.bar_column - 1, list.inner_top + 10, 10, true},
      {entry_x(), list.inner_bottom, 11, false},
      {list.bar_column, list.inner_top + 1, 12, false},
      {list.bar_column, list.inner_top, -1, false},
      {list.inner_left, list.inner_top + 3, -1, false},
      {entry_x(), list.inner_bottom + 1, -1, false},
  };
  for (const Case& c : cases) {
    kv::InputEvent at;
    at.pointer_col = c.col;
    at.pointer_row = c.row;
    const kv::ListHit h = kv::hit_test_list(at, list);
    EXPECT_EQ(h.hit, c.hit) << c.col << "," << c.row;
    EXPECT_EQ(h.on_entry, c.on_entry) << c.col << "," << c.row;
  }
}

}  // namespace

namespace {

// A list inside a form: a click area covers it, the form ends on the
// click, and the screen hands the event on to the list still ready.
TEST_F(ListTest, TheClickThatEndedTheFormIsTakenByTheList) {
  kv::Form form;
  kv::FormItemSetup ok;
  ok.row = ok.row2 = 20;
  ok.col = ok.hit_left = 5;
  ok.col2 = ok.hit_right = 9;
  ok.data = "OK";
  ok.return_code = kv::KEY_F2;
  // Added first, so the button is item 0 and the click area below becomes item 1, the number
  // expected in final_item.
  kv::add_form_item(form, 1, ok);
  kv::FormItemSetup area;
  area.type = kv::ITEM_TYPE_AREA;
  kv::add_form_item(form, 0, area);
  fill(30);
  // Has to follow fill(), which sets the bar up with 0 as its second argument and would undo this
  // 1.
  kv::init_scroll_bar(list, 1, 0, 0);
  kv::draw_list_entries(list);

  click_at(entry_x() + 1, entry_y(6), 100);
  e.current_item = 0;
  int final_item = -1;
  const std::vector<uint16_t> exits = {kv::KEY_ESC, 0};
  ASSERT_EQ(kv::run_form(form, final_item, 0, exits, e), 0);
  ASSERT_EQ(final_item, 1) << "the click area of the list";
  // The form has already taken the press from the console; this flag offers the same event to the
  // list. Row 6 then gives index 5.
  e.ready = 1;
  EXPECT_EQ(run(), kv::KEY_LIST_MOVED);
  EXPECT_EQ(list.current_index, 5);
  kv::free_form(form);
}

}  // namespace
