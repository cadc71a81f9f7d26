#pragma once
// A form on the test PC: items are added by setup, the form is run against
// a script of keys and clicks, and a form still waiting when the script has
// run out fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "input_fixture.h"
#include "toolkit/form_item.h"
#include "toolkit/form_loop.h"

namespace kvtest {

class FormTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // Ends a loop that would wait for ever once nothing is left to come.
    kv::input_state().idle_hook = [this](kv::InputEvent&) {
      if (console->pending() == 0 && machine->keys_waiting() == 0) {
        if (++idle_polls_ > 2000) throw pc::InputClosed{};
      } else {
        idle_polls_ = 0;
      }
    };
  }

  int add(const kv::FormItemSetup& setup) { return kv::add_form_item(form, form.size() == 0, setup); }

  // A one-line button at (col, row) with its caption as data.
  static kv::FormItemSetup button(int col, int row, std::string_view caption, uint16_t return_code,
                                 uint16_t hot_key = 0, uint8_t type = kv::ITEM_TYPE_BUTTON) {
    kv::FormItemSetup s;
    s.row = s.row2 = row;
    s.col = s.hit_left = col;
    s.col2 = s.hit_right = col + static_cast<int>(caption.size()) + 1;
    s.hot_key1 = hot_key;
    s.return_code = return_code;
    s.data = caption;
    s.flags = kv::ITEM_PAD;
    s.type = type;
    return s;
  }
  static kv::FormItemSetup text_field(int col, int row, int length, std::string_view text) {
    kv::FormItemSetup s;
    s.row = s.row2 = row;
    s.col = s.hit_left = col;
    s.col2 = s.hit_right = col + length - 1;
    s.data = text;
    s.max_length = length;
    // Letters of both cases, digits, the space and punctuation: the key
    // filter lets nothing in that the field's bits do not name.
    s.value = 0x001F;
    s.type = kv::ITEM_TYPE_TEXT;
    return s;
  }

  kv::FormItem& item(int index) { return *kv::get_form_item(form, index); }

  // Runs the form from item `start` with the mouse; fails the test when the
  // form is still waiting after the script.
  uint16_t run(int options = 0, int start = 0, std::vector<uint16_t> exit_keys = {kv::KEY_ESC, kv::KEY_ENTER, 0}) {
    if (!event_started_) {
      kv::init_input_event(e, 1);
      event_started_ = true;
    }
    e.current_item = start;
    kv::form_context().first_field = first_field;
    kv::form_context().last_field = last_field;
    try {
      return kv::run_form(form, final_item, options, exit_keys, e);
    } catch (const pc::InputClosed&) {
      ADD_FAILURE() << "the form was still waiting when the script ran out";
      return 0xEEEE;
    }
  }

  kv::Form form;
  kv::InputEvent e;
  int final_item = -1;
  int first_field = 0;
  int last_field = 0;

 private:
  int idle_polls_ = 0;
  bool event_started_ = false;
};

}  // namespace kvtest
