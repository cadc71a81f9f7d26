// Leaving a level of the sub-menu editor (Esc, back to the menu above) and
// the editor itself (F10): the save, and the lines turned back whose
// sub-menu came back empty.

#include "common/menu_view.h"
#include "maint/line_conversion.h"
#include "maint/sub_menu_grid.h"
#include "maint/sub_menu_grid_run.h"
#include "toolkit/key_codes.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

bool any_field_modified(MenuEditState& s) {
  for (int item = s.first_line_item; item <= s.last_item; ++item) {
    const FormItem* found = get_form_item(s.form, item);
    if (found != nullptr && found->type == ITEM_TYPE_TEXT && found->choice_last == 1) return true;
  }
  return false;
}

}  // namespace

bool SubMenuGrid::save_level() {
  if (save_edited_menu(s_) == SAVE_MENU_WRITE_FAILED) {
    // Nothing is lost: the user stays with the changes.
    report_write_failure();
    s_.legend_redraw = true;
    go_to(line_, column_);
    return false;
  }
  change_ = 0;
  unreadable_ = false;
  for (int item = s_.first_line_item; item <= s_.last_item; ++item) get_form_item(s_.form, item)->choice_last = 0;
  return true;
}

void SubMenuGrid::back_to_parent() {
  MenuPathEntry& entry = s_.level();
  s_.line_to_highlight = entry.position;
  s_.record = static_cast<uint32_t>(entry.page_key);
  s_.title = entry.title;
  clear_menu_path_entry(entry);
  --s_.depth;
}

void SubMenuGrid::leave_level() {
  if (change_ != 0 || any_field_modified(s_)) {
    const int item = current_line_item();
    const int answer = ask_save_changes(item, SAVE_BELOW_ITEM);
    if (answer == KEY_F10) {
      leave_editor();
      return;
    }
    if (answer == 'Y') {
      if (!save_level()) return;
    } else if (answer != 'N') {
      go_to(line_, column_);
      return;
    }
  } else if (reverted_) {
    if (!save_level()) return;
    if (s_.first.page_state != PAGE_IN_USE) s_.empty_target = EMPTY_TARGET_MENU;
  }
  // A sub-menu never stored (or emptied by the save) turns its line back;
  // one that could not be read stays on its line as the file holds it.
  if (s_.first.page_level == 0 && !unreadable_) s_.empty_target = EMPTY_TARGET_MENU;
  if (s_.depth >= 2) {
    back_to_parent();
    change_ = 0;
    reload_ = true;
    return;
  }
  result_ = 0;
  done_ = true;
}

void SubMenuGrid::leave_editor() {
  if (change_ != 0 || reverted_ || any_field_modified(s_)) {
    if (!save_level()) return;
  }
  if ((s_.first.page_level == 0 && !unreadable_) || s_.empty_target != EMPTY_TARGET_NONE) {
    do {
      back_to_parent();
      open_menu_file(s_);
      load_menu(s_.fields, s_.grid, s_.record, s_.handle, s_.paths.menu, s_.first, s_.second, false,
                static_cast<uint32_t>(s_.level().page_key));
      bind_line_items(s_);
      const MenuPathEntry& owner = s_.level();
      record_line_change(s_, s_.line_to_highlight, static_cast<uint32_t>(owner.page_key), owner.position);
      if (save_edited_menu(s_) == SAVE_MENU_WRITE_FAILED) report_write_failure();
      // A menu left with no lines at all goes too, and so up the path.
      if (s_.depth > 0 && s_.first.page_state != PAGE_IN_USE) s_.empty_target = EMPTY_TARGET_MENU;
    } while (s_.empty_target != EMPTY_TARGET_NONE && s_.depth > 0);
  }
  s_.empty_target = EMPTY_TARGET_NONE;
  close_handle(s_.handle);
  result_ = KEY_F10;
  done_ = true;
}

}  // namespace kv
