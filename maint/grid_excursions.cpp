// What the sub-menu editor opens from a line: its custom application or
// help screen in the text editor, the file browser, its options, its own
// sub-menu one level down, and the line operations.

#include <string>

#include "common/menu_view.h"
#include "maint/editor_frame.h"
#include "maint/line_conversion.h"
#include "maint/line_moves.h"
#include "maint/line_options.h"
#include "maint/line_questions.h"
#include "maint/maintenance_hooks.h"
#include "maint/menu_editor_form.h"
#include "maint/program_batch_line.h"
#include "maint/sub_menu_grid.h"
#include "maint/sub_menu_grid_run.h"
#include "toolkit/form_draw.h"
#include "toolkit/line_marker.h"
#include "toolkit/list_run.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/speaker.h"

namespace kv {

namespace {

// The directory field holds 28 characters, but a directory that fills it
// leaves no room to tell it from one cut short.
constexpr size_t LONGEST_LINE_DIRECTORY = DIRECTORY_WIDTH - 1;

}  // namespace

void SubMenuGrid::line_operation(uint16_t code) {
  const int unchanged = code == KEY_F2 ? insert_menu_line(s_) : code == KEY_F3 ? delete_menu_line(s_)
                                                                               : move_menu_line(s_);
  if (unchanged == 0) {
    place(0);
    change_ = GRID_MENU_CHANGED;
  }
  track_line();
  go_to(line_, column_);
}

void SubMenuGrid::open_text(bool help) {
  int first_item = -1;
  const int kind = help ? CONVERT_USE : CONVERT_CUSTOM_APP | CONVERT_AUTO_TITLE;
  if (!offer_line_conversion(s_, first_item, kind, true)) {
    go_to(line_, column_);
    return;
  }
  const MenuLine* ml = menu_line_at(s_, s_.line);
  const std::string drive = ml != nullptr && ml->drive != 0 ? std::string(1, ml->drive) : std::string();
  const std::string directory = ml != nullptr ? text_of(ml->directory) : std::string();
  s_.line_to_highlight = s_.line;
  s_.changed = change_ != 0;
  if (!allocate_line_target(s_, first_item, help ? TARGET_HELP : TARGET_CUSTOM_APP)) {
    // What the conversion changed stays in the editor, to be saved or not.
    change_ |= GRID_MENU_CHANGED;
    s_.legend_redraw = true;
    go_to(line_, column_);
    return;
  }
  register_bar(false);
  free_form(s_.form);
  uint16_t record = static_cast<uint16_t>(s_.record);
  const std::string title = s_.title;
  const uint16_t code = maintenance_hooks().edit_custom_text(help ? s_.paths.help : s_.paths.custom, record, title,
                                                             s_.event, s_.empty_target, drive, directory, help);
  back_to_parent();
  change_ = 0;
  redraw_ = true;
  if (code != KEY_F10) return;
  // F10 ends the editor: a text left empty turns its line back on the way,
  // with the menu saved, before the next form run leaves.
  pending_ = s_.empty_target != EMPTY_TARGET_NONE ? KEY_EDITOR_END : KEY_F10;
}

void SubMenuGrid::open_browser() {
  int first_item = -1;
  if (!offer_line_conversion(s_, first_item, CONVERT_BROWSE, true)) {
    go_to(line_, column_);
    return;
  }
  MenuLine* ml = menu_line_at(s_, s_.line);
  const FormItem* description_item = get_form_item(s_.form, first_item);
  if (ml == nullptr || description_item == nullptr) return;
  draw_line_marker(*description_item, true);
  draw_editor_frame(s_.legend_redraw);
  std::string description = description_of(*ml);
  char drive = ml->drive;
  std::string directory = text_of(ml->directory);
  std::string file = text_of(ml->command);
  hide_cursor();
  register_bar(false);
  uint8_t chosen = 0;
  InputEvent event = s_.event;
  maintenance_hooks().browse_for_file(&description, drive, directory, file, 0, event, chosen, 0);
  register_bar(true);
  if (chosen & 1) store_browser_choice(first_item, drive, directory, file, description);
  if (const FormItem* item = get_form_item(s_.form, first_item)) draw_line_marker(*item, false);
  place(0);
  go_to(line_, column_);
}

void SubMenuGrid::store_browser_choice(int first_item, char drive, const std::string& directory,
                                       const std::string& file, const std::string& description) {
  MenuLine* ml = menu_line_at(s_, s_.line);
  if (ml == nullptr) return;
  if (directory.size() <= LONGEST_LINE_DIRECTORY) {
    if (description_of(*ml).empty()) set_text(ml->description, description);
    ml->drive = drive;
    set_text(ml->directory, directory);
    // A directory chosen alone keeps the line's program.
    if (!file.empty()) set_text(ml->command, file);
    change_ = GRID_CHECK_PENDING | GRID_MENU_CHANGED;
    return;
  }
  // A text that cannot be stored (the store has said why) leaves the line
  // as it was, its description too.
  const uint16_t record = write_program_batch_line(s_.paths.custom, drive, directory, file);
  if (record == 0) return;
  if (description_of(*ml).empty()) set_text(ml->description, description);
  ml->target = record;
  ml->drive = 0;
  ml->directory.fill(0);
  ml->command.fill(0);
  ml->option_word |= OPTION_CUSTOM_APP;
  change_ |= GRID_MENU_CHANGED;
  // The custom application's editor opens on the new text.
  s_.event.previous_item = first_item;
  pending_ = KEY_F5;
}

void SubMenuGrid::open_line_options() {
  int first_item = -1;
  if (!offer_line_conversion(s_, first_item, CONVERT_USE, true)) {
    go_to(line_, column_);
    return;
  }
  input_state().first_repeat_delay = DEFAULT_FIRST_REPEAT_DELAY;
  input_state().repeat_interval = DEFAULT_REPEAT_INTERVAL;
  const FormItem* description_item = get_form_item(s_.form, first_item);
  if (description_item != nullptr) draw_line_marker(*description_item, true);
  bool line_changed = false;
  const uint16_t result = line_options(s_, first_item, true, line_changed);
  if (line_changed) change_ |= GRID_MENU_CHANGED;
  if (result == KEY_EDIT_HELP) {
    pending_ = KEY_EDIT_HELP;
  } else {
    lay_out_legend();
  }
  if (description_item != nullptr) draw_line_marker(*description_item, false);
  go_to(line_, column_);
  input_state().first_repeat_delay = LIST_FIRST_REPEAT_DELAY;
  input_state().repeat_interval = LIST_REPEAT_INTERVAL;
}

void SubMenuGrid::open_sub_menu() {
  if (s_.depth >= MAX_SUB_MENU_DEPTH) {
    error_beep(1, 1);
    go_to(line_, column_);
    return;
  }
  int first_item = -1;
  if (!offer_line_conversion(s_, first_item, CONVERT_SUB_MENU | CONVERT_AUTO_TITLE, true)) {
    go_to(line_, column_);
    return;
  }
  s_.changed = change_ != 0;
  if (!allocate_line_target(s_, first_item, TARGET_SUB_MENU)) {
    change_ |= GRID_MENU_CHANGED;
    s_.legend_redraw = true;
    place(0);
    go_to(line_, column_);
    return;
  }
  // The editor now edits the sub-menu one level deeper.
  change_ = 0;
  s_.line_to_highlight = 0;
  reload_ = true;
}

}  // namespace kv
