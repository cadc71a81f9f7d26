/*
 * Runs the editor for the 26 lines of a sub-menu as a loop: draw and load when flagged, settle
 * which line is current, run the form or the scroll bar, check the field that was left, then act
 * on the key. `s_.event` carries the input through each turn, and its current item decides who
 * runs next: `pseudo_item_` means the bar, a grid item the form. `line_`, `column_` and `top_`
 * hold the place in the grid; go_to changes them and brings the highlight, the event and the bar
 * into step.
 */
#include "maint/sub_menu_grid.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "common/level_text.h"
#include "common/menu_file.h"
#include "common/menu_view.h"
#include "maint/line_conversion.h"
#include "maint/maintenance_hooks.h"
#include "maint/menu_editor_form.h"
#include "maint/sub_menu_grid_run.h"
#include "platform/crt.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/help_viewer.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/line_marker.h"
#include "toolkit/list_draw.h"
#include "toolkit/list_run.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr std::string_view GRID_TITLE = "C R E A T E / M O D I F Y   S U B - M E N U S";
constexpr int GRID_TITLE_ROW = 1;
constexpr int TITLE_LINE_ROW = 3;
constexpr std::string_view TITLE_TEXT = "The Title Of This Sub-Menu Is";
constexpr std::string_view SETUP_HELP_FILE = "KVSETUP.HLP";
constexpr std::string_view UNREADABLE_MENU_MESSAGE = "Unable To Read The File!";
constexpr int LAST_LINE = static_cast<int>(MENU_OPTION_COUNT) - 1;
constexpr int LAST_VISIBLE = GRID_VISIBLE_LINES - 1;
// Insert, Delete and Move stand in a group at the left of the legend, so
// that the grid's keys fit between the groups.
constexpr int LEGEND_LEFT_GROUP = STANDARD_LEGEND_COUNT + 3;

// The scroll bar: a list of the 26 lines that draws no entries, over the
// window's rows, its bar on column 77 beside the lines.
constexpr ListWindow BAR_WINDOW{6, 0, 20, 79};
constexpr uint16_t BAR_FLAGS = LIST_NO_DISPLAY | LIST_SCAN_STOPS_UP;

// Each of these ends the form's run, so the field just left is checked before the key is acted on.
// Tab and Shift-Tab have no case in act, but still bring about that check.
constexpr std::array<uint16_t, 22> EXIT_KEYS = {
    KEY_ESC, KEY_F1,  KEY_F2,       KEY_F3,    KEY_F4, KEY_F5,   KEY_F7,   KEY_F8,   KEY_F9,  KEY_F10,      KEY_EDIT_HELP,
    KEY_ENTER, KEY_UP, KEY_DOWN,    KEY_PGDN,  KEY_PGUP, KEY_HOME, KEY_END, KEY_TAB, KEY_SHIFT_TAB, KEY_EDITOR_END, 0};

}  // namespace

uint16_t SubMenuGrid::run() {
  s_.mode = EDITOR_SUB_MENU_GRID;
  input_state().lock_indicators = LOCK_WATCH_ALL;
  s_.empty_target = EMPTY_TARGET_NONE;
  s_.grid = OptionGrid{};
  s_.line_to_highlight = 0;
  init_input_event(s_.event, input_state().use_mouse);
  input_state().first_repeat_delay = LIST_FIRST_REPEAT_DELAY;
  input_state().repeat_interval = LIST_REPEAT_INTERVAL;
  while (!done_) {
    // The order matters: draw_screen sets `reload_`, so a new screen is filled in the same turn,
    // and load lays out the legend and clears its flag, so that is not done twice.
    if (redraw_) draw_screen();
    if (reload_) load();
    if (s_.legend_redraw) lay_out_legend();
    make_line_current();
    track_line();
      uint16_t code = run_form_or_bar();
      after_form(code);
    act(code);
  }
  // The input state may hold a pointer to `bar_rect_`, a member of this object, so it is taken
  // back before the grid goes away.
  register_bar(false);
  free_form(s_.form);
  free_list_nodes(bar_);
  input_state().first_repeat_delay = DEFAULT_FIRST_REPEAT_DELAY;
  input_state().repeat_interval = DEFAULT_REPEAT_INTERVAL;
  return result_;
}

void SubMenuGrid::draw_screen() {
  draw_screen_frame(GRID_TITLE, SCREEN_LAYOUT_PANEL, GRID_TITLE_ROW);
  free_form(s_.form);
  build_menu_editor_form(s_, EDITOR_SUB_MENU_GRID);
  // The scroll bar's item, last: the bar's set-up puts it over the bar.
  FormItemSetup area;
  area.row = area.row2 = area.col = area.col2 = area.hit_left = area.hit_right = UNPLACED;
  area.type = ITEM_TYPE_AREA;
  area.flags = ITEM_HIDDEN | ITEM_NO_BAR;
  pseudo_item_ = add_form_item(s_.form, 0, area) - 1;
  FormContext& ctx = form_context();
  ctx.first_field = s_.first_line_item;
  ctx.last_field = s_.last_item;
  bar_.window = BAR_WINDOW;
  bar_.flags = BAR_FLAGS;
  bar_.count = static_cast<int>(MENU_OPTION_COUNT);
  bar_.current_index = bar_.target_index = 0;
  init_scroll_bar(bar_, 1, 0, 0);
  register_bar(true);
  redraw_ = false;
  reload_ = true;
}

void SubMenuGrid::load() {
  top_ = 0;
  draw_title_row();
  open_menu_file(s_);
  const MenuPathEntry& owner = s_.level();
  load_menu(s_.fields, s_.grid, s_.record, s_.handle, s_.paths.menu, s_.first, s_.second, false,
            static_cast<uint32_t>(owner.page_key));
  bind_line_items(s_);
  // Marks of edits at another level do not count here.
  for (int item = s_.first_line_item; item <= s_.last_item; ++item) get_form_item(s_.form, item)->choice_last = 0;
  draw_grid_heading(GRID_HEADING_ROW, GRID_BASE_COLUMN);
  s_.line_to_highlight = std::clamp(s_.line_to_highlight, 0, LAST_LINE);
  if (s_.line_to_highlight > LAST_VISIBLE) top_ = GRID_LAST_TOP;
  reverted_ = false;
  if (s_.empty_target != EMPTY_TARGET_NONE) {
    record_line_change(s_, s_.line_to_highlight, static_cast<uint32_t>(owner.page_key), owner.position);
    reverted_ = true;
  }
  place(0);
  FormItem& sub_menu_key = *get_form_item(s_.form, s_.sub_menu_key_item);
  // Set both ways, because a reload may find the flags as a load at another depth left them. It
  // comes before lay_out_legend, so the legend is laid out with the final flags.
  if (s_.depth >= MAX_SUB_MENU_DEPTH) {
    sub_menu_key.flags |= ITEM_HIDDEN | ITEM_DISABLED;
  } else {
    sub_menu_key.flags = static_cast<uint16_t>(sub_menu_key.flags & ~(ITEM_HIDDEN | ITEM_DISABLED));
  }
  lay_out_legend();
  // The event starts afresh, except when KEY_EDITOR_END is pending. go_to has to come later, since
  // it stores the current item in this event.
  if (pending_ != KEY_EDITOR_END) init_input_event(s_.event, input_state().use_mouse);
  check_page_readable();
  go_to(s_.line_to_highlight, GRID_DESCRIPTION);
  reload_ = false;
}

void SubMenuGrid::check_page_readable() {
  MenuPage on_file;
  on_file.page_offset = s_.record;
  // A short read counts as a failure too: only a full MENU_PAGE_SIZE will do.
  unreadable_ = read_menu_page(s_.handle, on_file) != static_cast<int>(MENU_PAGE_SIZE);
  if (!unreadable_) return;
  // The shell says the same of this menu; the lines shown are empty.
  std::string_view name = s_.paths.menu;
  if (const size_t slash = name.find_last_of("\\:"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  error_beep(1, 1);
  message_box(std::string(UNREADABLE_MENU_MESSAGE) + "\n" + std::string(name), MB_OK, 0, 0, 0, nullptr);
}

void SubMenuGrid::draw_title_row() {
  const ColourScheme& c = config().colours;
  clear_row_span(2, 79, TITLE_LINE_ROW, c.selection_colour, c.background_colour);
  const std::string text = crt::format("%s '%s'.    (%s)", std::string(TITLE_TEXT).c_str(), s_.title.c_str(),
                                       format_level_text(s_.depth + 1).c_str());
  center_text(TITLE_LINE_ROW, 2, 77, text, c.selection_colour, c.background_colour);
}

void SubMenuGrid::lay_out_legend() {
  // layout_key_legend takes no form argument, so the shared context must point at this form first.
  form_context().form = &s_.form;
  layout_key_legend(0, s_.legend_count, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, LEGEND_LEFT_GROUP,
                    STANDARD_LEGEND_COUNT);
  s_.legend_redraw = false;
}

void SubMenuGrid::place(int scroll) {
  const ColourScheme& c = config().colours;
  place_option_grid(s_, GRID_FIRST_ROW, GRID_BASE_COLUMN, GRID_VISIBLE_LINES, top_, scroll, c.selection_colour,
                    c.background_colour);
}

// Keeps three things together: the item drawn as highlighted, the event's current item and the
// context's record of it. A number without a form item changes nothing, so the old highlight
// stays.
void SubMenuGrid::highlight(int item) {
  FormContext& ctx = form_context();
  ctx.form = &s_.form;
  if (get_form_item(s_.form, item) == nullptr) return;
  if (ctx.highlighted != item && get_form_item(s_.form, ctx.highlighted) != nullptr) {
    draw_form_item(s_.form, ctx.highlighted, 0, 0);
  }
  draw_form_item(s_.form, item, 1, 0);
  s_.event.current_item = item;
  ctx.highlighted = item;
}

void SubMenuGrid::go_to(int line, int column) {
  line_ = std::clamp(line, 0, LAST_LINE);
  column_ = column;
  // The window moves as little as it must to show the line.
  if (line_ < top_) show_window(line_);
  if (line_ > top_ + LAST_VISIBLE) show_window(line_ - LAST_VISIBLE);
  highlight(grid_item(s_, line_, column_));
  s_.event.previous_item = s_.event.current_item;
  s_.line = line_;
  sync_bar();
}

void SubMenuGrid::scroll_by(int lines) {
  const int top = std::clamp(top_ + lines, 0, GRID_LAST_TOP);
  if (top == top_) return;
  // The distance really scrolled, positive towards the last line. With `top_` at 2, a request for
  // -5 is clamped to 0 and gives -2.
  const int moved = top - top_;
  top_ = top;
  place(moved);
}

void SubMenuGrid::show_window(int top) { scroll_by(top - top_); }

// Takes the place from the event. When the current item is outside the grid the previous one
// stands in, and if that is no grid item either, the old place stays. `before_item_` records where
// the form starts, for after_form and move_at_edge to compare with.
void SubMenuGrid::track_line() {
  int item = s_.event.current_item;
  if (grid_column_of_item(s_, item) < 0) item = s_.event.previous_item;
  const int line = grid_line_of_item(s_, item);
  if (line >= 0) {
    line_ = line;
    column_ = grid_column_of_item(s_, item);
    s_.line = line_;
  }
  before_item_ = s_.event.current_item;
}

int SubMenuGrid::current_line_item() const { return grid_item(s_, line_, column_); }

void SubMenuGrid::make_line_current() {
  const int current = s_.event.current_item;
  // The bar's item is left alone: follow_bar makes it current while the mouse button is held, and
  // moving to a line would break off the drag.
  if (current == pseudo_item_ || grid_column_of_item(s_, current) >= 0) return;
  go_to(line_, column_);
}

uint16_t SubMenuGrid::run_form_or_bar() {
  form_ran_ = false;
  bar_ran_ = false;
  if (s_.event.current_item != pseudo_item_) {
    FormContext& ctx = form_context();
    ctx.form = &s_.form;
    ctx.first_field = s_.first_line_item;
    ctx.last_field = s_.last_item;
    highlight(s_.event.current_item);
    const int options = pending_ != 0 ? FORM_START_WITH_EVENT : 0;
    // A pending key is handed over once: it is cleared before the run, so the next turn waits for
    // new input.
    s_.event.code = pending_;
    pending_ = 0;
    int final_item = 0;
    const uint16_t code = run_form(s_.form, final_item, options, EXIT_KEYS, s_.event);
    form_ran_ = true;
    // The fields report a change of their text as a ready event.
    if (s_.event.ready) change_ |= GRID_FIELD_EDITED;
    s_.event.ready = 0;
    if (s_.event.current_item != pseudo_item_) return code;
    // The click on the bar ended the form: the bar takes it as it is.
    s_.event.ready = 1;
  }
  // Reached with the bar's item current, either from the start or because a click on the bar ended
  // the form. In the second case both flags are set, so the field left is still checked and act
  // still follows the bar.
  sync_bar();
  s_.event.code = 0;
  run_scroll_list(bar_, s_.event, {});
  bar_ran_ = true;
  return s_.event.code;
}

// `code` goes in and out: the check may replace it, as when a search makes the line a custom
// application and the key becomes F5, and a non-zero result cancels it.
void SubMenuGrid::after_form(uint16_t& code) {
  const int current_line = grid_line_of_item(s_, s_.event.current_item);
  if (current_line >= 0) {
    erase_line_marker(s_.form, s_.marker_item);
  } else if (s_.event.current_item != pseudo_item_) {
    // The cursor is off the grid, on a legend key for instance, so the marker shows which line is
    // still the current one.
    show_line_marker_at(s_.form, s_.event, s_.marker_item, grid_item(s_, line_, GRID_DESCRIPTION));
  }
  // Enter leaves a field sideways in the form; the grid takes it to the
  // next line.
  if (form_ran_ && (s_.event.raw_key & 0xFF) == KEY_ENTER && grid_column_of_item(s_, before_item_) >= 0) {
    code = KEY_ENTER;
  }
  if (!form_ran_) return;
  s_.event.code = code;
  const int new_row = current_line >= 0 ? current_line : line_;
  const int checked = maintenance_hooks().check_program_line(s_, s_.event, change_, new_row, line_);
  code = checked != 0 ? 0 : s_.event.code;
  if (s_.legend_redraw) lay_out_legend();
}

void SubMenuGrid::act(uint16_t code) {
  switch (code) {
    case KEY_ENTER:
      if (line_ == LAST_LINE) {
        error_beep(1, 1);
        break;
      }
      if (line_ == top_ + LAST_VISIBLE) scroll_by(1);
      go_to(line_ + 1, GRID_DESCRIPTION);
      break;
    case KEY_ESC: leave_level(); break;
    case KEY_F1:
      show_help(SETUP_HELP_FILE, GRID_HELP_PAGE, 0);
      go_to(line_, column_);
      lay_out_legend();
      break;
    case KEY_F2:
    case KEY_F3:
    case KEY_F4: line_operation(code); break;
    case KEY_F5: open_text(false); break;
    case KEY_EDIT_HELP: open_text(true); break;
    case KEY_F7: open_browser(); break;
    case KEY_F8: open_line_options(); break;
    case KEY_F9: open_sub_menu(); break;
    case KEY_F10: leave_editor(); break;
    case KEY_EDITOR_END:
      s_.empty_target = EMPTY_TARGET_NONE;
      leave_editor();
      break;
    case KEY_HOME: go_to(0, column_); break;
    case KEY_END: go_to(LAST_LINE, column_); break;
    // The first press goes to the window's top line; a press made there goes on to line A. PgDn
    // does the same downwards.
    case KEY_PGUP: go_to(line_ > top_ ? top_ : 0, column_); break;
    case KEY_PGDN: go_to(line_ < top_ + LAST_VISIBLE ? top_ + LAST_VISIBLE : LAST_LINE, column_); break;
    case KEY_UP:
    case KEY_DOWN:
    case KEY_LEFT:
    case KEY_RIGHT: move_at_edge(code); break;
    case KEY_LIST_MOVED:
    case KEY_LIST_ENTRY_CLICK:
    case 0:
      // A check that cancels the key also leaves code 0, and then the bar need not have run.
      if (bar_ran_) follow_bar();
      break;
    default: break;
  }
}

// Handles the arrows where the form could not move: at the window's edge the grid scrolls by one
// line instead. Left in a description goes to the file field of the line above, Right in a file
// field to the description of the line below. On line A `top_` is 0, so Up does nothing.
void SubMenuGrid::move_at_edge(uint16_t code) {
  if (s_.event.current_item != before_item_) {
    // The form moved: the bar follows.
    track_line();
    sync_bar();
    return;
  }
  const bool at_top = line_ == top_ && top_ > 0;
  const bool at_bottom = line_ == top_ + LAST_VISIBLE && top_ < GRID_LAST_TOP;
  switch (code) {
    case KEY_UP:
      if (at_top) go_to(line_ - 1, column_);
      break;
    case KEY_LEFT:
      if (at_top && column_ == GRID_DESCRIPTION) go_to(line_ - 1, GRID_FILE);
      break;
    case KEY_DOWN:
      if (at_bottom) go_to(line_ + 1, column_);
      break;
    case KEY_RIGHT:
      if (at_bottom && column_ == GRID_FILE) go_to(line_ + 1, GRID_DESCRIPTION);
      break;
    default: break;
  }
}

void SubMenuGrid::follow_bar() {
  const bool held = bar_.scroll_state == SCROLL_DRAGGING || (s_.event.flags & INPUT_LEFT_HELD) != 0;
  // During a drag the sync_bar call inside go_to returns at once, so the lines follow the thumb
  // without setting it back.
  if (s_.event.code == KEY_LIST_MOVED) go_to(bar_.current_index, column_);
  if (held) {
    // The bar keeps the mouse while its button is held.
    s_.event.current_item = pseudo_item_;
    return;
  }
  go_to(line_, column_);
}

void SubMenuGrid::sync_bar() {
  if (bar_.scroll_state == SCROLL_DRAGGING) return;
  bar_.current_index = bar_.target_index = line_;
  bar_.cursor_row = std::clamp(line_ - top_ + 1, 1, GRID_VISIBLE_LINES);
  move_thumb(bar_, s_.event);
}

void SubMenuGrid::register_bar(bool on) {
  if (on) {
    bar_rect_ = {bar_.inner_top + 1, bar_.inner_bottom - 1, bar_.bar_column, bar_.bar_column};
    input_state().confine_rect = &bar_rect_;
  } else if (input_state().confine_rect == &bar_rect_) {
    input_state().confine_rect = nullptr;
  }
}

uint16_t edit_sub_menu(MenuEditState& state) {
  // The caller's editor builds its own form again afterwards.
  const int caller_mode = state.mode;
  SubMenuGrid grid(state);
  const uint16_t result = grid.run();
  // run has set the mode to the grid's own, so the caller's is put back.
  state.mode = caller_mode;
  return result;
}

}  // namespace kv
