/*
 * Runs a full-screen line editor as one toolkit form whose text items are bound to the strings of
 * a shared TextEditorState. edit_custom_text prepares the screen, loads the chain and loops:
 * run_form returns a key, the switch acts on it, movement goes to a scroll list, and
 * go_to_text_line brings window, thumb and highlight back in step. The list's current_index and
 * cursor_row decide which lines are visible, and draw_text_lines derives the window from them.
 * Leaving is steered by one number: 0 stays in the editor, 1 leaves with a text, -1 leaves with an
 * empty one.
 */
#include "maint/custom_text_editor.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/text_chain_file.h"
#include "common/text_chain_store.h"
#include "maint/custom_text_lines.h"
#include "maint/line_conversion.h"
#include "maint/menu_edit_state.h"
#include "maint/text_import.h"
#include "platform/crt.h"
#include "toolkit/form_context.h"
#include "toolkit/form_draw.h"
#include "toolkit/form_loop.h"
#include "toolkit/frames.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_filter.h"
#include "toolkit/key_legend.h"
#include "toolkit/list_draw.h"
#include "toolkit/list_run.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr std::string_view SETUP_HELP_FILE = "KVSETUP.HLP";
constexpr int TITLE_ROW = 2;
// The window of the lines, whose list draws no entries: its bar stands on
// column 77 beside rows 5-19.
constexpr ListWindow LINES_WINDOW{4, 0, 20, 79};

constexpr std::array<uint16_t, 17> EXIT_KEYS = {KEY_ENTER, KEY_ESC, KEY_F1,   KEY_F2,   KEY_F3, KEY_F4,
                                                KEY_F5,    KEY_F6,  KEY_F7,   KEY_F10,  KEY_PGUP, KEY_PGDN,
                                                KEY_UP,    KEY_DOWN, KEY_HOME, KEY_END, 0};

// The legend's key items, unplaced until the legend is laid out.
void add_key(Form& form, std::string_view label, std::string_view text, uint16_t key, bool hidden) {
  FormItemSetup s;
  s.row = s.row2 = s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
  s.hot_key1 = key;
  // The button returns the code of its own hot key, so a click on the legend and the key itself
  // reach the editor's switch as the same value.
  s.return_code = key;
  s.label = label;
  s.data = text;
  s.flags = static_cast<uint16_t>(ITEM_TITLE | ITEM_PAD | (hidden ? ITEM_HIDDEN : 0));
  s.type = ITEM_TYPE_BUTTON;
  add_form_item(form, 0, s);
}

// The order of adding fixes the item indices: visible legend, hidden movement keys, lines, then
// the area. legend_count and first_line_item are taken between these groups, so a key added after
// the wrong count would be left out of the legend or counted among the lines.
void build_editor_form(TextEditorState& t) {
  Form& form = t.form;
  add_standard_legend(form, 1);
  add_key(form, "F2", "Insert", KEY_F2, false);
  add_key(form, "F3", "Delete", KEY_F3, false);
  add_key(form, "F4", "Move", KEY_F4, false);
  if (!t.help) {
    add_key(form, "F5", "Import", KEY_F5, false);
    add_key(form, "F6", "Export", KEY_F6, false);
    add_key(form, "F7", "Tree", KEY_F7, false);
  }
  t.legend_count = form.size();
  // The keys the scroll list moves by: they leave the field editor and
  // come back to the editor through these.
  for (uint16_t key : {KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN}) add_key(form, "", "", key, true);
  t.first_line_item = form.size();
  for (int line = 0; line < t.line_count(); ++line) {
    FormItemSetup s;
    s.row = s.row2 = s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
    s.max_length = TEXT_LINE_WIDTH;
    s.value = FILTER_ANY;  // the accented letters and symbols too
    // Lines start hidden, disabled and without a place; draw_text_lines gives rows to those in the
    // window and turns them off again when the window moves.
    s.flags = ITEM_SHARED_DATA | ITEM_HIDDEN | ITEM_DISABLED;
    s.type = ITEM_TYPE_TEXT;
    add_form_item(form, 0, s);
    // The item works on the line's own string, so typed text is in t.lines as soon as run_form
    // returns, and a line operation needs to change the strings alone, not the items.
    t.item(line).data = ItemText::bound(t.lines[static_cast<size_t>(line)], TEXT_LINE_WIDTH);
  }
  FormItemSetup area;
  area.row = area.row2 = area.col = area.col2 = area.hit_left = area.hit_right = UNPLACED;
  area.type = ITEM_TYPE_AREA;
  area.flags = ITEM_HIDDEN | ITEM_NO_BAR;
  // add_form_item's result is one more than the new item's index, hence the subtraction. The main
  // loop recognises a click on the scroll bar by this item being current, so it has to lie inside
  // the field range set below.
  t.pseudo_item = add_form_item(form, 0, area) - 1;
  FormContext& ctx = form_context();
  ctx.first_field = t.first_line_item;
  ctx.last_field = t.pseudo_item;
}

void lay_out_legend(TextEditorState& t) {
  // layout_key_legend is given no form, so the context must point at the editor's form first. Just
  // the first legend_count items are placed, which leaves the hidden movement keys unplaced.
  form_context().form = &t.form;
  layout_key_legend(0, t.legend_count, LEGEND_ROW, LEGEND_START_COL, LEGEND_END_COL, 0, 0, 0,
                    STANDARD_LEGEND_COUNT);
  t.legend_redraw = false;
}

void highlight(TextEditorState& t, int item) {
  FormContext& ctx = form_context();
  ctx.form = &t.form;
  // The old item goes back to its normal look before the new one is lit. After draw_text_lines the
  // index is -1, which names no item, so nothing is redrawn then.
  if (ctx.highlighted != item && get_form_item(t.form, ctx.highlighted) != nullptr) {
    draw_form_item(t.form, ctx.highlighted, 0, 0);
  }
  draw_form_item(t.form, item, 1, 0);
  t.event.current_item = t.event.previous_item = item;
  ctx.highlighted = item;
}

bool all_lines_empty(const TextEditorState& t) {
  return std::all_of(t.lines.begin(), t.lines.end(), [](const std::string& line) { return line.empty(); });
}

// What a text left without storing comes to: empty only when the file
// holds no text for the line either, so that an unread text is kept.
int unstored_outcome(const TextEditorState& t) { return all_lines_empty(t) && !t.stored_text ? -1 : 1; }

// The bar's rectangle while the editor runs, so that a drag on it stays there.
struct BarRegistration {
  explicit BarRegistration(const ScrollList& list)
      : rect{list.inner_top + 1, list.inner_bottom - 1, list.bar_column, list.bar_column} {
    input_state().confine_rect = &rect;
  }
  ~BarRegistration() {
    // Clears the pointer just when it still names this rectangle; one registered by somebody else
    // in the meantime stays in force.
    if (input_state().confine_rect == &rect) input_state().confine_rect = nullptr;
  }
  // input_state holds the address of the member rect, and a copy would have its rectangle at
  // another address.
  BarRegistration(const BarRegistration&) = delete;
  BarRegistration& operator=(const BarRegistration&) = delete;
  ConfineRect rect;
};

bool moves_through_lines(uint16_t code) {
  return code == KEY_UP || code == KEY_DOWN || code == KEY_PGUP || code == KEY_PGDN || code == KEY_HOME ||
         code == KEY_END;
}

}  // namespace

bool find_last_text_line(TextEditorState& t, int& last_line) {
  last_line = 0;
  bool modified = false;
  for (int line = 0; line < t.line_count(); ++line) {
    if (!t.lines[static_cast<size_t>(line)].empty()) last_line = line + 1;
    if (t.modified(line)) modified = true;
  }
  return modified;
}

int store_text_lines(TextEditorState& t, std::string_view path, uint16_t& first_record, int last_line) {
  if (last_line <= 0) return -1;
  // A record is allocated just for a text that has none yet. When that fails, first_record goes
  // back to 0, so the next attempt allocates again; when it succeeds, control falls into the else
  // branch with the new record as head.
  if (first_record == 0 && !alloc_record(path, t.handle, first_record)) {
    close_handle(t.handle);
    first_record = 0;
  } else {
    // The store hands back the chain's last record: it works on a copy.
    uint16_t head = first_record;
    if (store_custom_text(path, t.handle, head, t.lines, last_line) == 1) {
      t.stored_text = true;
      for (int line = 0; line < t.line_count(); ++line) t.item(line).choice_last = 0;
      return 1;
    }
  }
  // The text stays in the editor, and what the file held stays there too.
  report_write_failure();
  t.legend_redraw = true;
  return 0;
}

int ask_save_text(TextEditorState& t, std::string_view path, uint16_t& first_record, int last_line,
                  bool& with_f10) {
  with_f10 = false;
  hide_cursor();
  const int item = t.item_of(t.current_line());
  const FormItem* found = get_form_item(t.form, item);
  // The question goes one row below the current line's item, so the line stays readable; the fixed
  // row serves when the item is not found.
  const int answer = ask_save_changes(item, found != nullptr ? found->row + 1 : SAVE_QUESTION_ROW);
  if (answer == 'N') return t.stored_text ? 1 : -1;
  if (answer == 'Y' || answer == KEY_F10) {
    with_f10 = answer == KEY_F10;
    return store_text_lines(t, path, first_record, last_line);
  }
  // Other answers mean going on with the editing, with the changes still unsaved.
  return 0;
}

void draw_text_lines(TextEditorState& t, bool force) {
  const int first = std::max(0, t.list.current_index - t.list.cursor_row + 1);
  if (first == t.drawn_first && !force) return;
  // The items of the old window are turned off before the new ones are placed. Otherwise a line
  // scrolled out would keep its row and share it with the line now drawn there. A negative
  // drawn_first means there is no old window.
  if (t.drawn_first >= 0) {
    for (int line = t.drawn_first; line < std::min(t.line_count(), t.drawn_first + TEXT_VISIBLE_LINES); ++line) {
      t.item(line).flags |= ITEM_HIDDEN | ITEM_DISABLED;
    }
  }
  const ColourScheme& c = config().colours;
  fill_rect(TEXT_NUMBER_COLUMN, TEXT_FIRST_ROW, t.list.bar_column - 1, TEXT_FIRST_ROW + TEXT_VISIBLE_LINES - 1,
            c.selection_colour, c.background_colour, ' ');
  for (int i = 0; i < TEXT_VISIBLE_LINES && first + i < t.line_count(); ++i) {
    const int line = first + i;
    const int row = TEXT_FIRST_ROW + i;
    put_string(TEXT_NUMBER_COLUMN, row, c.title_colour, c.background_colour, crt::format("%3d) ", line + 1));
    FormItem& item = t.item(line);
    item.row = item.row2 = row;
    item.col = item.hit_left = TEXT_FIRST_COLUMN;
    item.col2 = item.hit_right = TEXT_LAST_COLUMN;
    // Assigning the flags whole also drops ITEM_HIDDEN and ITEM_DISABLED, which makes the line
    // editable.
    item.flags = ITEM_SHARED_DATA;
    draw_form_item(t.form, t.item_of(line), 0, 0);
  }
  t.drawn_first = first;
  // The highlight is drawn again by whoever makes a line current.
  form_context().highlighted = -1;
}

void go_to_text_line(TextEditorState& t, int line) {
  ScrollList& list = t.list;
  line = std::clamp(line, 0, t.line_count() - 1);
  const int first = std::max(0, t.drawn_first);
  if (line < first) {
    list.cursor_row = 1;
  } else if (line >= first + TEXT_VISIBLE_LINES) {
    list.cursor_row = TEXT_VISIBLE_LINES;
  } else {
    list.cursor_row = line - first + 1;
  }
  list.current_index = list.target_index = line;
  // current_index and cursor_row must both be set by now. The highlight comes last because a
  // redraw of the window wipes it.
  draw_text_lines(t, false);
  move_thumb(list, t.event);
  highlight(t, t.item_of(line));
}

uint16_t edit_custom_text(std::string_view path, uint16_t& first_record, std::string_view title, InputEvent& event,
                          uint8_t& empty_target, std::string_view drive, std::string_view directory, bool help) {
  TextEditorState t(help, event);
  input_state().lock_indicators = LOCK_WATCH_ALL;
  t.list.window = LINES_WINDOW;
  t.list.flags = LIST_NO_DISPLAY;
  t.list.count = t.line_count();
  std::string shown_title(title);
  filter_string(shown_title, shown_title, STRING_TRIM_END);
  draw_screen_frame(crt::format("%s '%s'", help ? "Help Screen For" : "Custom Application For", shown_title.c_str()),
                    SCREEN_LAYOUT_PANEL, TITLE_ROW);
  // The editor replaces the form context from here on, so the caller's is saved before
  // build_editor_form touches it and restored after the editor's form is freed.
  const SavedForm caller = save_form_context();
  build_editor_form(t);
  lay_out_legend(t);
  init_scroll_bar(t.list, 1, 0, 0);
  // Made after init_scroll_bar because the rectangle is taken from the list's inner rows and bar
  // column.
  const BarRegistration registration(t.list);
  if (!help) {
    t.drive = drive.empty() ? 0 : drive[0];
    t.directory = std::string(directory);
  }
  // TEXT_EMPTY alone counts as nothing stored. A chain that could not be read sets the flag too,
  // so leaving with empty lines does not report it as empty.
  t.stored_text = load_custom_text(path, t.handle, first_record, t.lines) != TEXT_EMPTY;
  init_input_event(event, input_state().use_mouse);
  t.list.current_index = 0;
  t.list.cursor_row = 1;
  draw_text_lines(t, true);
  go_to_text_line(t, 0);

  uint16_t code = 0;
  int outcome = 0;
  for (bool done = false; !done;) {
    if (t.legend_redraw) lay_out_legend(t);
    highlight(t, t.item_of(t.current_line()));
    int final_item = 0;
    code = run_form(t.form, final_item, FORM_RAW_FIELD_KEYS, EXIT_KEYS, event);
    // The input has been consumed; the bar case below sets ready again when the scroll list has to
    // see the same click.
    event.ready = 0;
    // A click can end the form on another line than the list's current one, so the list is moved
    // there before a key acts on the current line.
    const int clicked = t.line_of(event.current_item);
    if (clicked >= 0) go_to_text_line(t, clicked);
    int last_line = 0;
    const bool modified = find_last_text_line(t, last_line);
    switch (code) {
      case KEY_ENTER:
        // Enter moves down by turning into KEY_DOWN, which the scroll list handles after the
        // switch. On the last line the code stays KEY_ENTER, so there is a beep and no movement.
        if (t.current_line() == t.line_count() - 1) {
          error_beep(1, 1);
        } else {
          code = KEY_DOWN;
        }
        break;
      case KEY_ESC:
        if (!modified) {
          outcome = unstored_outcome(t);
          done = true;
          break;
        }
        {
          bool with_f10 = false;
          outcome = ask_save_text(t, path, first_record, last_line, with_f10);
          if (outcome != 0) {
            done = true;
            // F10 given as the answer to the save question is returned to the caller as if it had
            // been pressed in the editor.
            if (with_f10) code = KEY_F10;
          }
        }
        break;
      case KEY_F1:
        show_help(SETUP_HELP_FILE, help ? HELP_TEXT_HELP_PAGE : CUSTOM_TEXT_HELP_PAGE, 0);
        t.legend_redraw = true;
        break;
      case KEY_F2:
      case KEY_F3:
      case KEY_F4: {
        const int changed = code == KEY_F2 ? insert_text_line(t) : code == KEY_F3 ? delete_text_line(t)
                                                                                : move_text_line(t);
        // Forced, because the contents changed while the window's first line is usually the same,
        // and an unforced call would then return early.
        if (changed) draw_text_lines(t, true);
        t.legend_redraw = true;
        break;
      }
      case KEY_F5:
        text_import_dialog(t, t.current_line());
        draw_text_lines(t, true);
        t.legend_redraw = true;
        break;
      case KEY_F6:
        if (last_line > 0) export_text_dialog(t, last_line);
        t.legend_redraw = true;
        break;
      case KEY_F7:
        if (text_tree(t)) draw_text_lines(t, true);
        t.legend_redraw = true;
        break;
      case KEY_F10:
        if (!modified) {
          outcome = unstored_outcome(t);
          // Changed lines that hold no text end the editor with -1 and write nothing. Otherwise a
          // failed store gives outcome 0, and the loop goes on with the text intact.
          done = true;
        } else if (last_line == 0) {
          outcome = -1;
          done = true;
        } else {
          outcome = store_text_lines(t, path, first_record, last_line);
          done = outcome != 0;
        }
        break;
      default: break;
    }
    if (done) break;
    // The scroll list moves through the lines, by the keys and by the bar.
    if (moves_through_lines(code) || event.current_item == t.pseudo_item) {
      if (event.current_item == t.pseudo_item) {
        code = 0;
        event.ready = 1;  // the click that ended the form on the bar
      }
      event.code = code;
      // The list changes its own current_index and cursor_row; the calls after it bring the drawn
      // lines, the thumb and the highlight to that position.
      run_scroll_list(t.list, event, {});
      draw_text_lines(t, false);
    }
    go_to_text_line(t, t.current_line());
  }
  free_form(t.form);
  free_list_nodes(t.list);
  close_handle(t.handle);
  restore_form_context(caller);
  // With outcome 1 empty_target keeps the value the caller gave it.
  if (outcome < 0) empty_target = help ? EMPTY_TARGET_HELP : EMPTY_TARGET_MENU;
  return code;
}

}  // namespace kv
