#pragma once
// A scroll list on the test PC: a window whose entry rows, scroll bar and
// nodes the tests fill, run against a script of keys and clicks; a list
// still waiting when the script has run out fails the test.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input_fixture.h"
#include "toolkit/list_draw.h"
#include "toolkit/list_run.h"
#include "toolkit/scroll_list.h"
#include "toolkit/tree_list.h"

namespace kvtest {

class ListTest : public InputTest {
 protected:
  // The window: entries on rows 3..12 (10 rows), columns 12.., the
  // scroll bar on column 48.
  static constexpr int TOP = 2;
  static constexpr int BOTTOM = 13;
  static constexpr int LEFT = 10;
  static constexpr int RIGHT = 50;

  void SetUp() override {
    InputTest::SetUp();
    kv::reset_list_state();
    kv::input_state().idle_hook = [this](kv::InputEvent&) {
      if (console->pending() == 0 && machine->keys_waiting() == 0) {
        if (++idle_polls_ > 2000) throw pc::InputClosed{};
      } else {
        idle_polls_ = 0;
      }
    };
    list.window = {TOP, LEFT, BOTTOM, RIGHT};
    kv::init_input_event(e, 1);
  }
  void TearDown() override {
    kv::reset_list_state();
    InputTest::TearDown();
  }

  // `count` entries "ENTRY000".. in order at depth 0, the first current.
  void fill(int count, uint32_t size = 0) {
    kv::init_scroll_bar(list, 0, 0, 0);
    kv::TreeNode* last = nullptr;
    for (int i = 0; i < count; ++i) {
      auto node = kv::make_tree_node();
      char name[16];
      std::snprintf(name, sizeof name, "ENTRY%03d", i);
      kv::set_node_name(*node, name);
      node->size = size + static_cast<uint32_t>(i);
      last = kv::link_tree_node(std::move(node), last, list);
    }
    list.current = list.head;
    list.current_index = 0;
    kv::draw_list_entries(list);
  }

  // Puts the cursor on entry `index`, shown on `row`.
  void place(int index, int row) {
    list.target_index = index;
    kv::move_list_cursor(list);
    list.cursor_row = row;
    kv::draw_list_entries(list);
  }

  int first_visible_index() const {
    int i = 0;
    for (const kv::TreeNode* n = list.head; n != nullptr && n != list.first_visible; n = n->next) ++i;
    return i;
  }

  // Runs the list with `code` in the event; fails the test when the list
  // is still waiting after the script.
  uint16_t run(uint16_t code = 0, const kv::LeaveList& leave = {}) {
    e.code = code;
    try {
      kv::run_scroll_list(list, e, leave);
    } catch (const pc::InputClosed&) {
      ADD_FAILURE() << "the list was still waiting when the script ran out";
      return 0xEEEE;
    }
    return e.code;
  }

  // Screen cell of entry row `row` (1 = the first).
  int entry_y(int row) const { return list.inner_top + row; }
  int entry_x() const { return list.inner_left + 2; }

  kv::ScrollList list;
  kv::InputEvent e;

 private:
  int idle_polls_ = 0;
};

}  // namespace kvtest
