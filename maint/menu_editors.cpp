/*
 * Runs the main-menu editor and the sub-menu chooser as one loop over a shared MenuEditState. A
 * pass rebuilds the screen and form if asked, loads the menu, waits in run_form for a code,
 * settles which line is meant and then acts on the code. Edits go into the page buffers and are
 * written on leaving. The sub-menu and text editors are entered through the maintenance hooks with
 * the form freed, and their result code goes back into the loop, which starts again on a new
 * screen.
 */
#include "maint/menu_editors.h"

#include <array>
#include <string>
#include <string_view>

#include "common/menu_view.h"
#include "maint/line_conversion.h"
#include "maint/line_moves.h"
#include "maint/line_options.h"
#include "maint/maintenance_hooks.h"
#include "maint/menu_editor_form.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_state.h"
#include "toolkit/key_legend.h"
#include "toolkit/line_marker.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr std::string_view SETUP_HELP_FILE = "KVSETUP.HLP";
constexpr std::string_view MAIN_MENU_TITLE = "C R E A T E / M O D I F Y   M A I N   M E N U";
constexpr std::string_view CHOOSER_TITLE = "C R E A T E / M O D I F Y   S U B - M E N U S";
constexpr std::string_view CHOOSER_PROMPT = "Which Menu Would You Like To Modify?";
constexpr std::string_view HEADING = "Menu Description";
constexpr int TITLE_ROW = 2;
constexpr int AREA_BOTTOM = 20;

constexpr int DOUBLE_HORIZONTAL = 0xCD;
constexpr int DOUBLE_JOIN_RIGHT = 0xCC;  // double vertical, branch to the right
constexpr int DOUBLE_JOIN_LEFT = 0xB9;   // double vertical, branch to the left

constexpr std::array<uint16_t, 19> EXIT_KEYS = {KEY_ESC,  KEY_F1,   KEY_F2,   KEY_F3,    KEY_F4,  KEY_F7, KEY_F8,
                                                KEY_F9,   KEY_F10,  KEY_ENTER, KEY_HOME, KEY_END, KEY_UP, KEY_DOWN,
                                                KEY_PGDN, KEY_PGUP, KEY_TAB,   KEY_SHIFT_TAB, 0};

// One run of either editor. The methods steer the loop in run() through the flags: redraw_ brings
// a reload with it, reload_ alone reads the menu into the form as it stands, and done_ ends the
// loop.
class MenuEditorRun {
 public:
  MenuEditorRun(const MenuFilePaths& files, int mode, std::span<MenuPathEntry> path) : s_(files, path) {
    s_.mode = mode;
  }
  uint16_t run();

 private:
  bool main_menu() const { return s_.mode == EDITOR_MAIN_MENU; }
  void draw_screen();
  void draw_headings();
  void load();
  void place_lines();
  void lay_out_legend();
  void highlight(int item);
  void take_current_line();
  void act(uint16_t code);
  void leave(uint16_t code);
  void go_to_line(int line);
  void open_line_options();
  void open_sub_menu();
  void after_excursion(uint16_t result);

  MenuEditState s_;
  bool redraw_ = true;
  bool reload_ = false;
  bool done_ = false;
  // The code being acted on, and at the end the result of run(). 0 lets the form wait for the next
  // key.
  uint16_t code_ = 0;
};

uint16_t MenuEditorRun::run() {
  for (MenuPathEntry& entry : s_.path) clear_menu_path_entry(entry);
  input_state().lock_indicators = LOCK_WATCH_ALL;
  init_input_event(s_.event, input_state().use_mouse);
  while (!done_) {
    if (redraw_) {
      draw_screen();
      // The builder takes item numbers from the form's size, so the old items have to go first.
      free_form(s_.form);
      build_menu_editor_form(s_, s_.mode);
      redraw_ = false;
      // The new form's items are unbound and unplaced until load() has run.
      reload_ = true;
    }
    if (reload_) load();
    if (s_.legend_redraw) {
      lay_out_legend();
      s_.legend_redraw = false;
    }
    // F10 can be left here by a sub-menu or text editor. The form is then skipped and the code
    // goes straight to leave(), after the main menu has been loaded again.
    if (code_ != KEY_F10) {
      FormContext& ctx = form_context();
      ctx.first_field = s_.first_line_item;
      ctx.last_field = s_.last_item;
      highlight(s_.event.current_item);
      int final_item = 0;
      code_ = run_form(s_.form, final_item, main_menu() ? FORM_RAW_FIELD_KEYS : 0, EXIT_KEYS, s_.event);
      // The fields report a change of their text as a ready event.
      if (s_.event.ready) s_.changed = true;
      s_.event.ready = 0;
    }
    // Comes before act(), whose operations work on the line settled here.
    take_current_line();
    act(code_);
  }
  close_handle(s_.handle);
  free_form(s_.form);
  return code_;
}

void MenuEditorRun::draw_screen() {
  const ColourScheme& c = config().colours;
  draw_screen_frame(main_menu() ? MAIN_MENU_TITLE : CHOOSER_TITLE, 0, TITLE_ROW);
  // The chooser's prompt takes row 4, so its area starts one row lower.
  const int top = main_menu() ? 4 : 5;
  // With a border the area's sides are those of the screen frame, and just two lines joined to it
  // are drawn; without one the area gets a box of its own.
  if (config().display_flags & DISPLAY_BORDER) {
    for (int row : {top, AREA_BOTTOM}) {
      draw_hline(row, 1, DOUBLE_JOIN_RIGHT, DOUBLE_HORIZONTAL, DOUBLE_JOIN_LEFT, 76, c.border_colour,
                 c.background_colour);
    }
  } else {
    draw_window(top, 1, AREA_BOTTOM, 78, c.border_colour, c.background_colour, WINDOW_DOUBLE, 0);
  }
  if (!main_menu()) center_text(4, 2, 77, CHOOSER_PROMPT, c.contrast_colour, c.background_colour);
}

void MenuEditorRun::draw_headings() {
  const ColourScheme& c = config().colours;
  const std::string rule(DESCRIPTION_WIDTH, '-');
  // The item texts start three columns right of their column, and the heading lines up with them.
  for (int column : {MAIN_MENU_LEFT_COLUMN + 3, MAIN_MENU_RIGHT_COLUMN + 3}) {
    center_text(5, column, column + DESCRIPTION_WIDTH, HEADING, c.title_colour, c.background_colour);
    put_string(column, 6, c.selection_colour, c.background_colour, rule);
  }
}

// The steps depend on each other: the file has to be open to be read, the items bound before they
// are drawn, and the lines placed before one can be highlighted. The line to highlight is chosen
// beforehand by whoever asks for the reload.
void MenuEditorRun::load() {
  open_menu_file(s_);
  load_menu(s_.fields, s_.grid, 0, s_.handle, s_.paths.menu, s_.first, s_.second, true, 0);
  bind_line_items(s_);
  // Comes after binding and before place_lines(), so that the lines are drawn with this change in
  // them.
  if (s_.empty_target != EMPTY_TARGET_NONE) record_line_change(s_, s_.line_to_highlight, 0, s_.line_to_highlight);
  if (main_menu()) draw_headings();
  place_lines();
  lay_out_legend();
  const int item = line_first_item(s_, s_.line_to_highlight);
  // Both are set, since take_current_line() falls back on the previous item when the current one
  // is no line.
  s_.event.current_item = s_.event.previous_item = item;
  s_.line = s_.line_to_highlight;
  reload_ = false;
  s_.legend_redraw = false;
}

void MenuEditorRun::place_lines() {
  if (main_menu()) {
    place_menu_lines(s_, MENU_LINES_FIRST_ROW, MAIN_MENU_LEFT_COLUMN, MAIN_MENU_RIGHT_COLUMN,
                     static_cast<int>(MENU_OPTION_COUNT), 0);
  } else {
    place_menu_lines(s_, MENU_LINES_FIRST_ROW, CHOOSER_LEFT_COLUMN, CHOOSER_RIGHT_COLUMN,
                     static_cast<int>(MENU_OPTION_COUNT), 0);
  }
}

void MenuEditorRun::lay_out_legend() {
  // The layout call is given item numbers and no form, so the context has to name this one;
  // another editor may have used it in between.
  form_context().form = &s_.form;
  layout_key_legend(0, s_.legend_count, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0,
                    STANDARD_LEGEND_COUNT);
}

void MenuEditorRun::highlight(int item) {
  FormContext& ctx = form_context();
  // Also takes in -1 from line_first_item(): the old highlight then stays.
  if (get_form_item(s_.form, item) == nullptr) return;
  // The remembered number may come from an earlier form, so it is looked up before it is drawn.
  if (ctx.highlighted != item && get_form_item(s_.form, ctx.highlighted) != nullptr) {
    draw_form_item(s_.form, ctx.highlighted, 0, 0);
  }
  draw_form_item(s_.form, item, 1, 0);
  s_.event.current_item = item;
  ctx.highlighted = item;
}

void MenuEditorRun::take_current_line() {
  const int line = line_of_item(s_, s_.event.current_item);
  if (line >= 0) {
    s_.line = line;
    // The line operations act on the previous item.
    s_.event.previous_item = s_.event.current_item;
    erase_line_marker(s_.form, s_.marker_item);
    return;
  }
  const int previous = line_of_item(s_, s_.event.previous_item);
  if (previous >= 0) s_.line = previous;
  show_line_marker_at(s_.form, s_.event, s_.marker_item, line_first_item(s_, s_.line));
}

// Carries out one code on the line that take_current_line() settled. A line's own code just says
// that a line was chosen; the index is taken from s_.line.
void MenuEditorRun::act(uint16_t code) {
  switch (code) {
    case KEY_F1:
      show_help(SETUP_HELP_FILE, main_menu() ? MAIN_MENU_HELP_PAGE : SUB_MENU_HELP_PAGE, 0);
      // The current item may be the F1 legend item, so the form goes on at the line left before
      // it.
      s_.event.current_item = s_.event.previous_item;
      s_.event.ready = 0;
      lay_out_legend();
      break;
    case KEY_F2:
    case KEY_F3:
    case KEY_F4: {
      const int unchanged = code == KEY_F2   ? insert_menu_line(s_)
                            : code == KEY_F3 ? delete_menu_line(s_)
                                             : move_menu_line(s_);
      // The line operations return 0 when they changed the menu; otherwise the lines on screen
      // still hold.
      if (unchanged == 0) {
        place_lines();
        s_.changed = true;
      }
      break;
    }
    case KEY_F8: open_line_options(); break;
    case KEY_F9:
      // The chooser has F9 as a hidden item, so the key still arrives and is answered with a beep;
      // Enter or a letter opens the sub-menu there.
      if (main_menu()) {
        open_sub_menu();
      } else {
        error_beep(1, 1);
        highlight(line_first_item(s_, s_.line));
      }
      break;
    case KEY_HOME: go_to_line(0); break;
    case KEY_END: go_to_line(static_cast<int>(MENU_OPTION_COUNT) - 1); break;
    case KEY_ESC:
    case KEY_F10: leave(code); break;
    case KEY_ENTER: open_sub_menu(); break;
    default:
      // A line's own code (a double click, or its letter on a button); the
      // moves, clicks that chose nothing and the keys without a use here
      // do nothing.
      if (line_of_code(code) >= 0) open_sub_menu();
      break;
  }
}

void MenuEditorRun::go_to_line(int line) {
  // The beep tells that the line is already the current one; the highlight is still set again.
  if (s_.line == line) error_beep(1, 1);
  s_.line = line;
  highlight(line_first_item(s_, line));
  s_.event.previous_item = s_.event.current_item;
}

// Ends the run or keeps the user in the editor. Without changes it ends at once with the code
// given. F10 saves without asking, while Esc asks first: 'N' ends without saving, 'Y' saves, and
// another answer goes back to the form.
void MenuEditorRun::leave(uint16_t code) {
  if (!s_.changed) {
    for (int item = s_.first_line_item; item <= s_.last_item; ++item) {
      // An item can record a change that has not reached the changed flag, so the items are looked
      // through before the menu counts as unchanged.
      if (get_form_item(s_.form, item)->choice_last == 1) s_.changed = true;
    }
  }
  const int line_item = line_first_item(s_, s_.line);
  auto stay = [&] {
    // Needed above all after F10: if the code stayed, run() would skip the form and come straight
    // back to leave().
    code_ = 0;
    s_.event.current_item = line_item;
  };
  if (!s_.changed) {
    done_ = true;
    return;
  }
  uint16_t answer = code;
  if (code == KEY_ESC) {
    answer = static_cast<uint16_t>(ask_save_changes(line_item, SAVE_BELOW_ITEM));
    if (answer == 'N') {
      code_ = answer;
      done_ = true;
      return;
    }
    if (answer != 'Y') {
      stay();
      return;
    }
  }
  // Just a failed write holds the user here; other results of the save end the run.
  if (save_edited_menu(s_) == SAVE_MENU_WRITE_FAILED) {
    // Nothing is lost: the user stays with the changes.
    report_write_failure();
    s_.legend_redraw = true;
    stay();
    return;
  }
  // The caller gets 'Y' after a confirmed Esc and F10 after F10.
  code_ = answer;
  done_ = true;
}

void MenuEditorRun::open_line_options() {
  int first_item = -1;
  // When the conversion is refused, nothing has been opened and the loop goes on with the form as
  // it is.
  if (!offer_line_conversion(s_, first_item, CONVERT_USE, true)) return;
  bool line_changed = false;
  const uint16_t result = line_options(s_, first_item, false, line_changed);
  if (line_changed) s_.changed = true;
  if (result == KEY_EDIT_HELP) {
    // The form is built anew after the help editor, and load() then returns to this line.
    s_.line_to_highlight = s_.line;
    if (!allocate_line_target(s_, first_item, TARGET_HELP)) {
      s_.legend_redraw = true;
      highlight(first_item);
      return;
    }
    const std::string title = s_.title;
    // From here on first_item names nothing; after_excursion() asks for a new form before the loop
    // uses items again.
    free_form(s_.form);
    uint16_t record = static_cast<uint16_t>(s_.record);
    after_excursion(maintenance_hooks().edit_custom_text(s_.paths.help, record, title, s_.event, s_.empty_target,
                                                         "", "", true));
    return;
  }
  s_.legend_redraw = true;
  highlight(first_item);
}

void MenuEditorRun::open_sub_menu() {
  int first_item = -1;
  if (!offer_line_conversion(s_, first_item, CONVERT_SUB_MENU, true)) return;
  // Set before the target is allocated, so that the reload after the sub-menu editor comes back to
  // the line it was opened from.
  s_.line_to_highlight = s_.line;
  if (!allocate_line_target(s_, first_item, TARGET_SUB_MENU)) {
    // What the conversion changed stays in the editor, to be saved or not.
    s_.changed = true;
    s_.legend_redraw = true;
    highlight(first_item);
    return;
  }
  // The sub-menu editor is handed the whole state, form included, so it has to find the form
  // empty.
  free_form(s_.form);
  after_excursion(maintenance_hooks().edit_sub_menu(s_));
}

// Back from the sub-menu or text editor: the main menu is read again from
// MENU.DAT on a screen built anew.
void MenuEditorRun::after_excursion(uint16_t result) {
  // F10 from the other editor runs on through the loop and leaves this one too; other codes are
  // replaced by the next run_form.
  code_ = result;
  redraw_ = true;
  s_.depth = 0;
  s_.record = static_cast<uint32_t>(s_.path[0].page_key);
  s_.title.clear();
  // Entry 0 is kept, as it stands for the main menu and has just given the record; the deeper
  // levels belong to menus that have been left.
  for (size_t i = 1; i < s_.path.size(); ++i) clear_menu_path_entry(s_.path[i]);
  // The item numbers in the event belonged to the freed form; load() sets new ones.
  init_input_event(s_.event, input_state().use_mouse);
}

}  // namespace

// The path is held as a span and not copied, so the caller's entries have to last for the whole
// run, and there has to be at least one.
uint16_t edit_menus(const MenuFilePaths& files, int mode, std::span<MenuPathEntry> menu_path) {
  MenuEditorRun run(files, mode, menu_path);
  return run.run();
}

}  // namespace kv
