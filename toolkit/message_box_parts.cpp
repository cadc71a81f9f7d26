/*
 * Works out the parts of a message box as plain values before anything is drawn. The text is split
 * into lines, and their count and longest length then fix the box's size and top row. The kind
 * picks the buttons, which become item setups and, once they stand in a form, are linked to one
 * another. No state is kept between calls, and link_in_a_ring alone changes an object of its
 * caller.
 */
#include "toolkit/message_box_parts.h"

#include <algorithm>

#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr int MIN_WIDTH = 12;

const MessageButton OK{"Ok", "", 'O', 'o', 'O', true};
const MessageButton CONTINUE{"Continue", "", 'O', 'o', 'O', true};
const MessageButton YES{"Yes", "", 'Y', 'y', 'Y', true};
const MessageButton NO{"No", "", 'N', 'n', 'N', true};
// Where Yes and No stand beside it, Cancel answers to its letter; else to
// Esc, shown as its label.
const MessageButton CANCEL_BY_LETTER{"Cancel", "", 'C', 'c', KEY_ESC, true};
const MessageButton CANCEL_BY_ESC{"Cancel", "Esc", KEY_ESC, 0, KEY_ESC, false};

// For the text kinds a length of 20 gives 24 columns and 60 gives 64; a longer answer gets the
// full 65, as its field scrolls. Small results are raised later by message_box_geometry.
int base_width(int kind, int length) {
  switch (kind) {
    case MB_YES_NO_CANCEL:
    case MB_YES_CANCEL:
    case MB_YES_NO: return 25;
    case MB_LETTER: return 12;
    case MB_NUMBER: return 21;
    case MB_PASSWORD:
    case MB_INPUT:
    case MB_INPUT_NO_ESC:
      return length > MESSAGE_MAX_FIELD_WIDTH ? MESSAGE_MAX_LINE : length + 4;
    default: return 26;
  }
}

}  // namespace

// Long lines are cut, not wrapped, and a thirteenth line is dropped. A "\n" at the very end adds
// an empty last line, which counts towards the box's height.
std::vector<std::string> split_message_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    lines.emplace_back(line.substr(0, MESSAGE_MAX_LINE));
    if (end == std::string_view::npos || static_cast<int>(lines.size()) == MESSAGE_MAX_LINES) break;
    start = end + 1;
  }
  return lines;
}

MessageBoxGeometry message_box_geometry(const std::vector<std::string>& lines, int kind,
                                        int length) {
  MessageBoxGeometry g;
  int longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, static_cast<int>(l.size()));
  g.width = std::max({base_width(kind, length), longest, MIN_WIDTH});
  const int n = static_cast<int>(lines.size());
  const bool text_kind = kind == MB_PASSWORD || kind == MB_INPUT || kind == MB_INPUT_NO_ESC;
  g.rows = n + (text_kind ? 2 : 0);
  // Taking off half the lines keeps the box centred as it grows: 4 lines start at row 8, 12 at row
  // 4, and a password box one row higher.
  g.top = (kind == MB_PASSWORD ? 9 : 10) - n / 2;
  return g;
}

std::vector<MessageButton> message_box_buttons(int kind) {
  switch (kind) {
    case MB_OK_CANCEL:
    case MB_OK_CANCEL_TOO:
    case MB_DISK_PROMPT: return {OK, CANCEL_BY_ESC};
    case MB_YES_NO_CANCEL: return {YES, NO, CANCEL_BY_LETTER};
    case MB_LETTER:
    case MB_NUMBER:
    case MB_PASSWORD:
    case MB_INPUT:
    case MB_INPUT_NO_ESC:
    case MB_CANCEL_ONLY: return {CANCEL_BY_ESC};
    case MB_YES_CANCEL: return {YES, CANCEL_BY_LETTER};
    case MB_YES_NO: return {YES, NO};
    case MB_OK: return {OK};
    case MB_CONTINUE_CANCEL: return {CONTINUE, CANCEL_BY_ESC};
    default: return {};
  }
}

FormItemSetup button_setup(const MessageButton& b, uint8_t type, uint16_t extra_flags) {
  FormItemSetup s;
  s.row = s.row2 = s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.data = b.text;
  s.label = b.label;
  s.hot_key1 = b.hot_key1;
  s.hot_key2 = b.hot_key2;
  s.return_code = b.return_code;
  s.flags = static_cast<uint16_t>(ITEM_TITLE | ITEM_PAD | extra_flags);
  s.type = type;
  s.mnemonic = b.first_letter_marked ? 0 : -1;
  return s;
}

FormItemSetup hidden_key_setup(uint16_t key) {
  FormItemSetup s;
  s.row = s.row2 = s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.hot_key1 = key;
  s.return_code = key;
  s.flags = ITEM_HIDDEN;
  s.type = ITEM_TYPE_BUTTON;
  return s;
}

// Links hold an item's index plus one. With first 2 and count 3, item 2 gets itself as 3, left 5
// and right 4. A missing item ends the loop, leaving the items before it linked.
void link_in_a_ring(Form& form, int first, int count) {
  for (int i = 0; i < count; ++i) {
    FormItem* item = get_form_item(form, first + i);
    if (item == nullptr) return;
    const int self = first + i + 1;
    item->link_up = item->link_down = self;
    // Adding count before the subtraction keeps the remainder from going negative at i = 0.
    item->link_left = first + (i + count - 1) % count + 1;
    item->link_right = first + (i + 1) % count + 1;
  }
}

int parse_small_number(std::string_view text) {
  int n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return 0;
    // The cap at each step keeps a long run of digits from overflowing int. An empty text and "0"
    // both give 0, just like a wrong character.
    n = std::min(n * 10 + (ch - '0'), 100000);
  }
  return n;
}

}  // namespace kv
