// The frames and the items of the file browser.

#include <string>

#include "maint/browser_screen.h"
#include "maint/file_browser.h"
#include "toolkit/frames.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

// Code page 437: double frames with single-line separators.
constexpr char DOUBLE_VERTICAL = static_cast<char>(0xBA);
constexpr char DOUBLE_DOWN_JOIN = static_cast<char>(0xCB);       // double top edge, divider below
constexpr char DOUBLE_HORIZONTAL = static_cast<char>(0xCD);
constexpr char SINGLE_JOIN_LEFT_EDGE = static_cast<char>(0xC7);  // double edge, single line to the right
constexpr char SINGLE_JOIN_RIGHT_EDGE = static_cast<char>(0xB6); // double edge, single line to the left
constexpr char SINGLE_CROSS_DOUBLE = static_cast<char>(0xD7);    // single line across the double divider
constexpr char SINGLE_UP_JOIN = static_cast<char>(0xD0);         // the divider ending on a single line
constexpr char SINGLE_HORIZONTAL = static_cast<char>(0xC4);

void put_char(int col, int row, char ch) {
  const ColourScheme& c = config().colours;
  put_string(col, row, c.greeting_border_colour, c.greeting_background_colour, std::string(1, ch));
}

// A single line across both panes with the joins at the frames and the
// divider.
void draw_rule(int row, char divider_join) {
  const ColourScheme& c = config().colours;
  const std::string tree_part(static_cast<size_t>(PANE_DIVIDER - TREE_PANE_LEFT - 1), SINGLE_HORIZONTAL);
  const std::string file_part(static_cast<size_t>(FILE_PANE_RIGHT - PANE_DIVIDER - 1), SINGLE_HORIZONTAL);
  std::string line(1, SINGLE_JOIN_LEFT_EDGE);
  line += tree_part;
  line += divider_join;
  line += file_part;
  line += SINGLE_JOIN_RIGHT_EDGE;
  put_string(TREE_PANE_LEFT, row, c.greeting_border_colour, c.greeting_background_colour, line);
}

void add_item(Form& form, std::string_view label, std::string_view text, uint16_t key, uint16_t code, uint8_t type,
              uint16_t flags) {
  FormItemSetup s;
  s.row = s.row2 = UNPLACED;
  s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.label = label;
  s.data = text;
  s.hot_key1 = key;
  s.return_code = code;
  s.flags = flags;
  s.type = type;
  add_form_item(form, 0, s);
}

}  // namespace

void draw_browser_panes(const ScrollList& tree, const ScrollList& files) {
  const ColourScheme& c = config().colours;
  // The file pane's list stands wider than its frame.
  draw_frame(tree.window.left, tree.window.top, FILE_PANE_RIGHT, files.window.bottom, 'd', 'd',
             c.greeting_border_colour, c.greeting_background_colour);
  put_char(PANE_DIVIDER, BROWSER_TOP, DOUBLE_DOWN_JOIN);
  for (int row = BROWSER_TOP + 1; row < PANE_LOWER_RULE; ++row) put_char(PANE_DIVIDER, row, DOUBLE_VERTICAL);
  draw_rule(PANE_HEADING_RULE, SINGLE_CROSS_DOUBLE);
  draw_rule(PANE_LOWER_RULE, SINGLE_UP_JOIN);
  put_char(PANE_DIVIDER, BROWSER_BOTTOM, DOUBLE_HORIZONTAL);
}

int build_browser_keys(Form& form) {
  const int first = form.size();
  const uint16_t legend = ITEM_TITLE | ITEM_PAD;
  add_item(form, "F2", "Change Drive", KEY_F2, KEY_F2, ITEM_TYPE_BUTTON, legend);
  add_item(form, "F3", "Find Next File", KEY_F3, KEY_F3, ITEM_TYPE_BUTTON, legend);
  add_item(form, "Esc", "Exit", KEY_ESC, KEY_ESC, ITEM_TYPE_BUTTON, legend);
  // Over the panes' entries (init_scroll_bar places them): a press there
  // goes to that pane.
  add_item(form, "", "", 0, KEY_TREE_PANE, ITEM_TYPE_AREA, ITEM_HIDDEN | ITEM_NO_BAR);
  add_item(form, "", "", 0, KEY_FILE_PANE, ITEM_TYPE_AREA, ITEM_HIDDEN | ITEM_NO_BAR);
  return first;
}

}  // namespace kv
