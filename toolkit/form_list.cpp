#include <algorithm>
#include <new>

#include "toolkit/form_context.h"
#include "toolkit/form_item.h"
#include "toolkit/out_of_memory.h"

namespace kv {

namespace {

// The item's own copy of its data, sized as the DOS blocks were: the
// choice table, the date text, max_length characters, or the text itself.
void copy_data(FormItem& item, const FormItemSpec& spec) {
  if (item.flags & ITEM_SHARED_DATA) return;  // the caller binds its own storage
  if (item.type == ITEM_TYPE_CHOICE) {
    const size_t entries = std::min(spec.choices.size(), static_cast<size_t>(item.choice_last) + 1);
    item.choices = ItemChoices::owned(
        std::vector<std::string>(spec.choices.begin(), spec.choices.begin() + static_cast<long>(entries)));
    return;
  }
  if (!spec.choices.empty()) item.choices = ItemChoices::owned(spec.choices);
  if (item.type == ITEM_TYPE_DATE) {
    item.data = ItemText::owned(spec.data, DATE_TEXT_LENGTH);
  } else if (item.max_length > 0) {
    item.data = ItemText::owned(spec.data, static_cast<size_t>(item.max_length));
  } else {
    item.data = ItemText::owned(spec.data, spec.data.size());
  }
}

std::unique_ptr<FormItem> make_item(const FormItemSpec& spec) {
  auto item = std::make_unique<FormItem>();
  item->row = spec.row;
  item->col = spec.col;
  item->row2 = spec.row2;
  item->col2 = spec.col2;
  item->hit_left = spec.hit_left;
  item->hit_right = spec.hit_right;
  item->hot_key1 = spec.hot_key1;
  item->hot_key2 = spec.hot_key2;
  item->return_code = spec.return_code;
  item->label = std::string(spec.label.substr(0, MAX_LABEL_LENGTH));
  item->value = spec.value;
  item->max_length = spec.max_length;
  // A text field is edited in a buffer of MAX_FIELD_LENGTH + 1 bytes, so
  // no longer length is taken.
  if (spec.type == ITEM_TYPE_TEXT) item->max_length = std::clamp(spec.max_length, 0, MAX_FIELD_LENGTH);
  item->choice_last = static_cast<uint8_t>(spec.choice_last);
  item->flags = spec.flags;
  item->type = spec.type;
  item->mnemonic = spec.mnemonic;
  item->link_up = spec.link_up;
  item->link_down = spec.link_down;
  item->link_left = spec.link_left;
  item->link_right = spec.link_right;
  item->hint = spec.hint == 0 ? -1 : spec.hint;
  copy_data(*item, spec);
  return item;
}

}  // namespace

int add_form_item(Form& head, int new_form, const FormItemSpec& spec) {
  FormContext& ctx = form_context();
  if (new_form) {
    free_form(head);
    ctx.highlighted = -1;
  }
  try {
    head.items.push_back(make_item(spec));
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
