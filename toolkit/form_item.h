#pragma once
// The items of a form: buttons and key-legend entries, text, date and
// choice fields, lettered entries, click areas. A screen builds its form
// item by item (`add_form_item`), draws it and runs it (`run_form`).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/item_data.h"

namespace kv {

// `FormItem::type`.
constexpr uint8_t ITEM_TYPE_BUTTON = 1;       // button or key-legend entry
constexpr uint8_t ITEM_TYPE_TEXT = 2;         // text field
constexpr uint8_t ITEM_TYPE_LETTERED = 3;     // lettered entry of a choice box
constexpr uint8_t ITEM_TYPE_CHOICE = 4;       // choice field
constexpr uint8_t ITEM_TYPE_DATE = 8;         // date field
constexpr uint8_t ITEM_TYPE_AREA = 16;        // click area: one click ends the loop with 0
constexpr uint8_t ITEM_TYPE_BOX_BUTTON = 17;  // message-box button: one click activates it
constexpr uint8_t ITEM_TYPE_ACTION = 32;      // activated as soon as it becomes current

// `FormItem::flags`.
constexpr uint16_t ITEM_PAD = 0x0001;          // a blank before the text
constexpr uint16_t ITEM_HIDDEN = 0x0002;       // not drawn, not laid out, skipped by moves
constexpr uint16_t ITEM_WINDOW = 0x0004;       // drawn in the pop-up colours
constexpr uint16_t ITEM_DISABLED = 0x0008;     // never current; no mouse, no hot key
constexpr uint16_t ITEM_NO_SCROLL = 0x0010;    // text field: the editor shows all of it
constexpr uint16_t ITEM_NO_BAR = 0x0020;       // not redrawn when the highlight comes or goes
constexpr uint16_t ITEM_RIGHT_ALIGN = 0x0040;  // choice text right-justified
constexpr uint16_t ITEM_TITLE = 0x0080;        // drawn in the title colour
constexpr uint16_t ITEM_SHARED_DATA = 0x0100;  // `data` is the caller's: bound after adding
constexpr uint16_t ITEM_LABELLED = 0x0200;     // text field, lettered entry: label at hit_left
constexpr uint16_t ITEM_NOTIFY = 0x0400;       // the loop returns when the text changes or the highlight leaves
// Choice field: Right moves on to the field on its right (a text that
// belongs to it on the same row) instead of stepping the choice; Space,
// Left and the mouse still step it.
constexpr uint16_t ITEM_RIGHT_MOVES_ON = 0x0800;
constexpr uint16_t ITEM_END_MARK_OUTSIDE = 0x4000;  // text field: end mark one column further out

// The longest text a text field holds: the form loop edits a copy in a
// work buffer of 131 bytes.
constexpr int MAX_FIELD_LENGTH = 130;
// A date field's text: a DOS date word in decimal, in a 9-byte buffer.
constexpr int DATE_TEXT_LENGTH = 8;
constexpr int MAX_LABEL_LENGTH = 5;
// `choice_last` of an item that is not a choice field: draw `data` as an
// entry of its choice list.
constexpr uint8_t CHOICE_LIST_ENTRY = 0x80;
// `value` bit of a text field: every character shown as a shade.
constexpr int FIELD_MASKED = 0x0200;

struct FormItem {
  int row = 0;       // screen row
  int col = 0;       // first column of the value area
  int row2 = 0;      // last row covered
  int col2 = 0;      // last column of the value area
  int hit_left = 0;  // first column that takes the mouse; labelled fields start drawing here
  int hit_right = 0;
  uint16_t hot_key1 = 0;  // key codes that activate the item; 0 none
  uint16_t hot_key2 = 0;
  uint16_t return_code = 0;  // handed back when the item is activated
  std::string label;         // at most MAX_LABEL_LENGTH characters
  ItemText data;             // caption, field text, date text
  ItemChoices choices;       // the entries of a choice list
  int value = 0;             // choice: the entry selected; text field: editor options
  int max_length = 0;        // text: at most MAX_FIELD_LENGTH; date: non-zero for day-month-year
  uint8_t choice_last = 0;   // choice: last entry; text and date: 1 once the user changed it
  uint16_t flags = 0;
  uint8_t type = 0;
  int mnemonic = -1;  // index into the text of the letter drawn in the label colour
  // Neighbours as item index + 1; 0 is the form's edge.
  int link_up = 0;
  int link_down = 0;
  int link_left = 0;
  int link_right = 0;
  int hint = -1;  // place of the user-help hint, column * 256 + row; -1 none
};

// What `add_form_item` takes, by name. Fields a screen leaves out are 0
// (no mnemonic and no hint).
struct FormItemSetup {
  int row = 0;
  int col = 0;
  int row2 = 0;
  int col2 = 0;
  int hit_left = 0;
  int hit_right = 0;
  uint16_t hot_key1 = 0;
  uint16_t hot_key2 = 0;
  uint16_t return_code = 0;
  std::string_view label;
  std::string_view data;             // caption, field text or date text
  std::vector<std::string> choices;  // the list of a choice field (choice_last + 1 entries)
  int value = 0;
  int max_length = 0;
  int choice_last = 0;
  uint16_t flags = 0;
  uint8_t type = ITEM_TYPE_BUTTON;
  int mnemonic = -1;
  int link_up = 0;
  int link_down = 0;
  int link_left = 0;
  int link_right = 0;
  int hint = 0;  // 0 is no hint
};

// A form: its items in order, each kept on the heap so a pointer to an
// item stays good while more are added. The screen that builds a form owns
// it; while it is the current form the toolkit's form state points at it.
class Form {
 public:
  Form() = default;
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  int size() const { return static_cast<int>(items.size()); }

  std::vector<std::unique_ptr<FormItem>> items;
};

// Appends an item built from `setup` (with `new_form` non-zero: first frees
// what the form held and starts it anew) and makes the form the current
// one. The label is copied (cut to 5 characters) and so is the data,
// unless ITEM_SHARED_DATA is set: a choice field keeps choice_last + 1
// entries, a date field its text, another item max_length characters
// (at most MAX_FIELD_LENGTH for a text field) or, with max_length 0, its
// text. A hint of 0 is stored as -1. Returns the number of items.
int add_form_item(Form& head, int new_form, const FormItemSetup& setup);

// The item at `index` (from 0), or null when there is none.
FormItem* get_form_item(Form& head, int index);

// Frees every item with its data (a bound item's storage stays with its
// caller); the current form's highlight is forgotten.
void free_form(Form& head);

}  // namespace kv
