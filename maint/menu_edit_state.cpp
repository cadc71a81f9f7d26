/*
 * Translates between a line's index, its first form item and its line in the page buffers, and
 * opens, binds and saves the menu around these. The grid leads from index to item, the item's text
 * pointer leads on to the page line, and the item's label leads back to the index. After a load
 * the items have to be bound again, since their texts are spans into the page buffers.
 */
#include "maint/menu_edit_state.h"

#include "common/menu_view.h"
#include "platform/crt.h"

namespace kv {

int line_first_item(const MenuEditState& state, int index) {
  if (index < 0 || index >= static_cast<int>(MENU_OPTION_COUNT)) return -1;
  const uint16_t item = state.grid.rows[static_cast<size_t>(index)].first_item;
  // The form may hold fewer items than the grid row expects, so a number past its end counts as no
  // item.
  if (item == NO_FORM_ITEM || item >= state.form.size()) return -1;
  return item;
}

int line_of_item(MenuEditState& state, int item) {
  const FormItem* found = get_form_item(state.form, item);
  // In the grid only the description has a letter label; "1", "2" and "3" are too short, so the
  // drive, directory and file items give -1.
  if (found == nullptr || item < state.first_line_item || found->label.size() < 2 || found->label[1] != ')') {
    return -1;
  }
  const int letter = found->label[0] - 'A';
  return letter >= 0 && letter < static_cast<int>(MENU_OPTION_COUNT) ? letter : -1;
}

MenuLine* menu_line_at(MenuEditState& state, int index) {
  const int item = line_first_item(state, index);
  if (item < 0 || static_cast<size_t>(item) >= state.fields.size()) return nullptr;
  return line_of_description(state.first, state.second, state.fields[static_cast<size_t>(item)].data);
}

void open_menu_file(MenuEditState& state) {
  if (state.handle >= 0) return;
  // Another signature leaves the file open and is read as it is.
  if (open_data_file(state.handle, state.paths.menu, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, DATA_FILE_CREATE) !=
      DATA_FILE_NOT_OPEN) {
    return;
  }
  open_data_file(state.handle, state.paths.menu, crt::OPEN_RDONLY | crt::OPEN_BINARY, DATA_FILE_SIGNATURE, 0);
}

void bind_line_items(MenuEditState& state) {
  for (int item = state.first_line_item; item < state.form.size(); ++item) {
    if (static_cast<size_t>(item) >= state.fields.size()) break;
    const BoundField& bound = state.fields[static_cast<size_t>(item)];
    // Entries without data, as the form builder leaves them, keep the item's own text.
    if (bound.data == nullptr) continue;
    get_form_item(state.form, item)->data = ItemText::bound(std::span<char>(bound.data, bound.width));
  }
}

int save_edited_menu(MenuEditState& state, uint8_t release_pending) {
  // At depth 0 the owner is path[0], so the path needs at least one entry.
  const MenuPathEntry& owner = state.level();
  return save_menu(state.paths.custom, state.paths.help, state.fields, state.grid, state.handle, state.first,
                   state.second, static_cast<uint32_t>(owner.page_key), static_cast<uint16_t>(owner.position + 1),
                   state.release, release_pending);
}

}  // namespace kv
