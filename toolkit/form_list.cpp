#include <algorithm>
#include <new>

#include "toolkit/form_context.h"
#include "toolkit/form_item.h"
#include "toolkit/out_of_memory.h"

namespace kv {

namespace {

// The item's own copy of its data, sized as the DOS blocks were: the
// choice table, the date text, max_length characters, or the text itself.
void copy_data(FormItem& item, const FormItemSetup& setup) {
  if (item.flags & ITEM_SHARED_DATA) return;  // the caller binds its own storage
  if (item.type == ITEM_TYPE_CHOICE) {
    const size_t entries = std::min(setup.choices.size(), static_cast<size_t>(item.choice_last) + 1);
    item.choices = ItemChoices::owned(
        std::vector<std::string>(setup.choices.begin(), setup.choices.begin() + static_cast<long>(entries)));
    return;
  }
  if (!setup.choices.empty()) item.choices = ItemChoices::owned(setup.choices);
  if (item.type == ITEM_TYPE_DATE) {
    item.data = ItemText::owned(setup.data, DATE_TEXT_LENGTH);
  } else if (item.max_length > 0) {
    item.data = ItemText::owned(setup.data, static_cast<size_t>(item.max_length));
  } else {
    item.data = ItemText::owned(setup.data, setup.data.size());
  }
}

std::unique_ptr<FormItem> make_item(const FormItemSetup& setup) {
  auto item = std::make_unique<FormItem>();
  item->row = setup.row;
  item->col = setup.col;
  item->row2 = setup.row2;
  item->col2 = setup.col2;
  item->hit_left = setup.hit_left;
  item->hit_right = setup.hit_right;
  item->hot_key1 = setup.hot_key1;
  item->hot_key2 = setup.hot_key2;
  item->return_code = setup.return_code;
  item->label = std::string(setup.label.substr(0, MAX_LABEL_LENGTH));
  item->value = setup.value;
  item->max_length = setup.max_length;
  // A text field is edited in a buffer of MAX_FIELD_LENGTH + 1 bytes, so
  // no longer length is taken.
  if (setup.type == ITEM_TYPE_TEXT) item->max_length = std::clamp(setup.max_length, 0, MAX_FIELD_LENGTH);
  item->choice_last = static_cast<uint8_t>(setup.choice_last);
  item->flags = setup.flags;
  item->type = setup.type;
  item->mnemonic = setup.mnemonic;
  item->link_up = setup.link_up;
  item->link_down = setup.link_down;
  item->link_left = setup.link_left;
  item->link_right = setup.link_right;
  item->hint = setup.hint == 0 ? -1 : setup.hint;
  copy_data(*item, setup);
  return item;
}

}  // namespace

int add_form_item(Form& head, int new_form, const FormItemSetup& setup) {
  FormContext& ctx = form_context();
  if (new_form) {
    free_form(head);
    ctx.highlighted = -1;
  }
  try {
    head.items.push_back(make_item(setup));
  } catch (const std::bad_alloc&) {
    exit_out_of_memory();
  }
  ctx.form = &head;
  return head.size();
}

FormItem* get_form_item(Form& head, int index) {
  if (index < 0 || index >= head.size()) return nullptr;
  return head.items[static_cast<size_t>(index)].get();
}

void free_form(Form& head) {
  // From the tail backwards, as the items were linked.
  while (!head.items.empty()) head.items.pop_back();
  form_context().highlighted = -1;
}

}  // namespace kv
