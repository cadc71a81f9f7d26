#pragma once
// The shell's menu screen on the test PC: a form shaped like the shell's
// (ten legend items, then the 26 option fields "A)" to "Z)" bound to the
// lines of two menu pages), distinct colours for every role, and a fake
// clock to set the time of day by.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/frame_state.h"
#include "common/menu_page.h"
#include "common/menu_path.h"
#include "platform/headless_console.h"
#include "shell/menu_page_layout.h"
#include "shell/status_lines.h"
#include "support/machine_fixture.h"
#include "toolkit/form_context.h"
#include "toolkit/form_item.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/lowlevel/video_state.h"

namespace kvtest {

namespace menu_colour {
constexpr int TITLE = 14;
constexpr int SELECTION = 7;
constexpr int BORDER = 11;
constexpr int BACKGROUND = 1;
constexpr int MENU_BACKGROUND = 5;  // differs from the background unless a test says so
constexpr int GREETING_TEXT = 15;
constexpr int GREETING_BACKGROUND = 3;
constexpr int GREETING_BORDER = 12;
constexpr int CONTRAST = 15;
constexpr int BAR = 4;
constexpr int BAR_TEXT = 10;
constexpr int BAR_LETTER = 13;
}  // namespace menu_colour

constexpr uint8_t cell_attr(int fg, int bg) { return static_cast<uint8_t>(bg * 16 + fg); }

constexpr int LEGEND_ITEMS = 10;
constexpr int FIRST_OPTION = LEGEND_ITEMS;
constexpr int END_OPTION = FIRST_OPTION + 26;

class MenuScreenTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    reset_all();
    kv::init_screen();
    kv::ColourScheme& c = kv::config().colours;
    namespace mc = menu_colour;
    c.title_colour = mc::TITLE;
    c.selection_colour = mc::SELECTION;
    c.border_colour = mc::BORDER;
    c.background_colour = mc::BACKGROUND;
    c.menu_background_colour = mc::MENU_BACKGROUND;
    c.greeting_text_colour = mc::GREETING_TEXT;
    c.greeting_background_colour = mc::GREETING_BACKGROUND;
    c.greeting_border_colour = mc::GREETING_BORDER;
    c.contrast_colour = mc::CONTRAST;
    c.bar_colour = mc::BAR;
    c.bar_text_colour = mc::BAR_TEXT;
    c.bar_letter_colour = mc::BAR_LETTER;
    kv::config().display_flags = kv::DISPLAY_HIGHLIGHT_BAR;
    kv::clear_screen(mc::SELECTION, mc::BACKGROUND);
    build_form();
  }
  void TearDown() override { reset_all(); }

  static void reset_all() {
    kv::reset_video_state();
    kv::reset_program_records();
    kv::reset_input_state();
    kv::reset_form_context();
    kv::reset_frame_state();
    kv::reset_status_line_state();
  }

  // The shell's form: legend stand-ins, then one button per option letter
  // whose data is the description of that letter's line (letters A-M on
  // the first page, N-Z on the second).
  void build_form() {
    for (int i = 0; i < LEGEND_ITEMS; ++i) {
      kv::FormItemSetup s;
      s.row = s.row2 = 22;
      s.hot_key1 = s.return_code = static_cast<uint16_t>(0x3B00 + i * 0x100);
      s.data = "key";
      s.flags = kv::ITEM_HIDDEN;
      kv::add_form_item(form, form.size() == 0, s);
    }
    options.first = FIRST_OPTION;
    options.end = END_OPTION;
    for (int letter = 0; letter < 26; ++letter) {
      const std::string label = std::string(1, static_cast<char>('A' + letter)) + ")";
      kv::FormItemSetup s;
      s.hot_key1 = static_cast<uint16_t>('a' + letter);
      s.hot_key2 = s.return_code = static_cast<uint16_t>('A' + letter);
      s.label = label;
      s.flags = kv::ITEM_SHARED_DATA;
      s.type = kv::ITEM_TYPE_BUTTON;
      kv::add_form_item(form, 0, s);
      kv::MenuLine& l = line(letter);
      item(FIRST_OPTION + letter).data = kv::ItemText::bound(l.description);
      options.lines[static_cast<size_t>(letter)] = &l;
    }
    kv::form_context().first_field = FIRST_OPTION;
    kv::form_context().last_field = END_OPTION - 1;
  }

  kv::MenuLine& line(int letter) {
    return letter < 13 ? first_page.lines[static_cast<size_t>(letter)]
                       : second_page.lines[static_cast<size_t>(letter - 13)];
  }
  kv::FormItem& item(int index) { return *kv::get_form_item(form, index); }
  kv::FormItem& option(int letter) { return item(FIRST_OPTION + letter); }

  // Sets the options A, B, ... to these descriptions (each a program), the
  // rest empty.
  void set_options(std::initializer_list<std::string_view> descriptions) {
    for (int letter = 0; letter < 26; ++letter) line(letter) = kv::MenuLine{};
    int letter = 0;
    for (std::string_view d : descriptions) {
      kv::MenuLine& l = line(letter);
      if (!d.empty()) {
        l.letter_index = static_cast<uint8_t>(letter);
        kv::set_text(l.description, d);
        kv::set_text(l.command, "prog");
      }
      ++letter;
    }
  }
  // n options "Option A", "Option B", ...
  void set_option_count(int n) {
    for (int letter = 0; letter < 26; ++letter) {
      line(letter) = kv::MenuLine{};
      if (letter < n) {
        line(letter).letter_index = static_cast<uint8_t>(letter);
        kv::set_text(line(letter).description, "Option " + std::string(1, static_cast<char>('A' + letter)));
      }
    }
  }

  int count_options() { return kv::count_menu_options(form, options, level, single_option); }
  void layout(bool draw = true) {
    const int n = count_options();
    kv::layout_menu_page(form, options, box, n, counts, level, first_visible, last_visible, draw);
  }

  std::string row_text(int row, int column, int length) const {
    return pc::screen_text(*machine, row, column, length);
  }
  uint8_t attribute(int column, int row) const { return pc::screen_attribute(*machine, column, row); }

  kv::Form form;
  kv::MenuOptionFields options;
  kv::MenuPage first_page = kv::empty_menu_page(0);
  kv::MenuPage second_page = kv::empty_menu_page(1500);
  kv::MenuPathEntry level{0, 0, -1, ""};
  kv::MenuBox box;
  kv::HotLetterCounts counts{};
  int single_option = -1;
  int first_visible = -1;
  int last_visible = -1;
};

}  // namespace kvtest
