#pragma once
// The pieces of a message box that are worked out before anything is
// drawn: its lines, its size and place, its buttons by kind, and the items
// they become.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/form_item.h"

namespace kv {

// The text split at "\n" into at most 12 lines of at most 65 characters;
// an empty text is one empty line.
std::vector<std::string> split_message_lines(std::string_view text);

struct MessageBoxGeometry {
  int width = 0;  // text columns inside the box
  int rows = 0;   // rows of text and field
  int top = 0;    // the box's top row
};

// The box for the lines: the kind's own width, at least the longest line
// and at least 12; the text kinds need two rows more for their field.
// `length` is the answer's length of the text kinds (already clamped).
MessageBoxGeometry message_box_geometry(const std::vector<std::string>& lines, int kind, int length);

struct MessageButton {
  std::string_view text;
  std::string_view label;
  uint16_t hot_key1 = 0;
  uint16_t hot_key2 = 0;
  uint16_t return_code = 0;
  bool first_letter_marked = false;  // its first letter in the label colour
};

// The buttons of a kind in the order they stand; the text kinds' list is
// their Cancel button alone. An unknown kind has none.
std::vector<MessageButton> message_box_buttons(int kind);

// An unplaced item for the button, of `type`, flags ITEM_TITLE + ITEM_PAD +
// extra_flags.
FormItemSetup button_setup(const MessageButton& button, uint8_t type, uint16_t extra_flags);
// A hidden item that answers to `key` with `key` as its code.
FormItemSetup hidden_key_setup(uint16_t key);

// Items first .. first + count - 1 link left and right to each other (the
// ends to each other) and up and down to themselves.
void link_in_a_ring(Form& form, int first, int count);

// The decimal number of a short digit text; 0 when it holds anything else.
int parse_small_number(std::string_view text);

}  // namespace kv
