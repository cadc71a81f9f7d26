/*
 * Shows help pages full-screen and moves between them by key or mouse. show_help builds the legend
 * and hands over to help_viewer, which opens the file and the pop-up, fills the page stack and
 * runs a loop: redraw if asked, mark the selected link, wait for an event, act on its code. A
 * click is first turned into a code, so it takes the same path as a key. The top stack entry holds
 * the page and its selected link; going to another page means changing the stack and setting its
 * redraw flag.
 */
#include "toolkit/help_viewer.h"

#include <algorithm>

#include "toolkit/form_context.h"
#include "toolkit/form_item.h"
#include "toolkit/help_draw.h"
#include "toolkit/help_file.h"
#include "toolkit/help_page_stack.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/lowlevel/file_services.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

std::string directory;

// The page area inside the full-screen pop-up, and the legend row below
// its separator.
constexpr int PAGE_TOP = 1;
constexpr int PAGE_LEFT = 3;
constexpr int PAGE_BOTTOM = PAGE_TOP + HELP_PAGE_LINES - 1;  // 21
constexpr int PAGE_RIGHT = PAGE_LEFT + HELP_SHOWN_COLUMNS - 1;  // 76
constexpr int HELP_LEGEND_ROW = 23;
// The forward search looks at links whose text starts on a shown column.
constexpr int LAST_LINK_COLUMN = HELP_SHOWN_COLUMNS - 1;

// The error line stays on its row.
constexpr int OPEN_ERROR_COLUMN = 10;
constexpr int OPEN_ERROR_ROW = 10;

void beep() { error_beep(1, 1); }

// Runs one session over an open file. The handle is borrowed and closed by the caller; position
// and history live in the shared page stack, which must hold an entry before run.
class HelpViewer {
 public:
  HelpViewer(int handle, int mouse) : handle_(handle) { init_input_event(event_, mouse); }
  uint16_t run();

 private:
  HelpStackEntry& top() { return help_page_stack().top_entry(); }
  const HelpLine& line_of(const HelpStackEntry& e) const {
    return page_.lines[static_cast<size_t>(std::clamp(e.line, 0, HELP_PAGE_LINES - 1))];
  }
  void redraw();
  void draw_selection(int selected);
  uint16_t wait_event();
  uint16_t click();
  void search_next(int line, int column);
  void search_prev(int line, int column);
  void follow_link();
  bool act(uint16_t code);

  int handle_;
  InputEvent event_;
  HelpPage page_;
  // Tells whether the top entry's line and column mark a link's end byte; redraw sets it afresh
  // for each page.
  bool selected_ = false;
};

// Loads and draws the top entry's page, then searches for a link from the stored position. That
// position itself counts, so a page gone back to gets its old link again, while a new entry at 0,
// 0 gets the page's first one.
void HelpViewer::redraw() {
  HelpPageStack& stack = help_page_stack();
  stack.redraw = 0;
  read_help_page(page_, top().page, handle_);
  draw_help_page(PAGE_TOP, PAGE_LEFT, PAGE_BOTTOM, PAGE_RIGHT, page_);
  // F2 and F3 only mean something with a page to go back to.
  Form* legend = form_context().form;
  if (legend != nullptr) {
    for (auto& item : legend->items) {
      if (item->return_code != KEY_F2 && item->return_code != KEY_F3) continue;
      if (stack.pages() > 1)
        item->flags &= static_cast<uint16_t>(~(ITEM_HIDDEN | ITEM_DISABLED));
      else
        item->flags |= ITEM_HIDDEN | ITEM_DISABLED;
    }
    layout_key_legend(0, legend->size(), HELP_LEGEND_ROW, PAGE_LEFT, PAGE_RIGHT, 0, 0, 0, 0);
  }
  // The search may move its arguments even when it finds nothing, so it works on copies and the
  // entry changes only on success.
  int line = top().line, column = top().column;
  selected_ = find_next_help_link(line, column, HELP_PAGE_LINES, LAST_LINK_COLUMN, page_) == 1;
  if (selected_) {
    top().line = line;
    top().column = column;
  }
}

void HelpViewer::draw_selection(int selected) {
  if (!selected_) return;
  const HelpStackEntry& e = top();
  draw_help_link(PAGE_TOP + e.line, PAGE_LEFT, line_of(e), e.column, selected);
}

// Waits for an event and returns its code, which stays 0 for a plain mouse event. The cursor is
// shown only while waiting, so drawing does not run into it.
uint16_t HelpViewer::wait_event() {
  const bool mouse = (event_.flags & INPUT_MOUSE) != 0;
  if (mouse) show_mouse_cursor();
  while (!poll_input(event_)) {
  }
  event_.ready = 0;
  if (mouse) hide_mouse_cursor();
  return event_.code;
}

// A click without a key: a legend item gives its code; a cross-reference
// in the page is selected and followed (Enter). Anything else: 0.
uint16_t HelpViewer::click() {
  const int row = event_.pointer_row, col = event_.pointer_col;
  if (Form* legend = form_context().form) {
    for (const auto& item : legend->items) {
      if ((item->flags & (ITEM_HIDDEN | ITEM_DISABLED)) != 0) continue;
      if (row >= item->row && row <= item->row2 && col >= item->hit_left && col <= item->hit_right)
        return item->return_code;
    }
  }
  if (row < PAGE_TOP || row > PAGE_BOTTOM || col < PAGE_LEFT || col > PAGE_RIGHT) return 0;
  const int line = row - PAGE_TOP;
  const HelpLine& text = page_.lines[static_cast<size_t>(line)];
  // With a link in bytes 5 to 9 and no hidden pair before it, a click on screen column 10 gives
  // text column 7, byte 7, and the loop steps on to the end byte 10.
  const int length = help_line_length(text);
  // From the character clicked on over the rest of its link to the end byte.
  int at = help_byte_at_column(text, col - PAGE_LEFT);
  while (at < length && text[static_cast<size_t>(at)] > HELP_LINK_END) ++at;
  // On plain text the loop does not move, and past the text it starts at the length; neither is a
  // link's end, so both are turned away here.
  if (!help_link_selectable(text, at, LAST_LINK_COLUMN)) return 0;
  top().line = line;
  top().column = at;
  selected_ = true;
  return KEY_ENTER;
}

// A search that finds nothing leaves the selection where it was.
void HelpViewer::search_next(int line, int column) {
  if (find_next_help_link(line, column, HELP_PAGE_LINES, LAST_LINK_COLUMN, page_) == 1) {
    top().line = line;
    top().column = column;
    selected_ = true;
  }
}

void HelpViewer::search_prev(int line, int column) {
  if (find_prev_help_link(line, column, page_) == 1) {
    top().line = line;
    top().column = column;
    selected_ = true;
  }
}

// A link to the page just below on the stack goes back instead of pushing, so two pages that refer
// to each other do not fill the history: with 4 below 7, a link from 7 to 4 pops to 4 and its old
// selection.
void HelpViewer::follow_link() {
  if (!selected_) return;
  HelpPageStack& stack = help_page_stack();
  const int target = help_link_target(line_of(top()), top().column);
  if (stack.pages() > 1 && target == stack.entries[static_cast<size_t>(stack.top) - 1].page) {
    pop_help_page();  // the page just below: going back
    return;
  }
  if (push_help_page(target) < 0) {
    beep();  // the history is full
    return;
  }
  // Unlike pop_help_page, push_help_page does not ask for the redraw itself.
  stack.redraw = 1;
}

// Acts on one code; false when the viewer ends.
bool HelpViewer::act(uint16_t code) {
  HelpPageStack& stack = help_page_stack();
  const HelpStackEntry e = top();
  switch (code) {
    case 0:
      break;
    case KEY_TAB:
    case KEY_RIGHT: {
      // The search includes its starting byte, so it must start one past the end byte or it would
      // find the same link again.
      int column = e.column;
      bump_counter(column);
      search_next(e.line, column);
      break;
    }
    case KEY_LEFT:
      search_prev(e.line, std::max(e.column - 1, 0));
      break;
    case KEY_UP:
      search_prev(e.line > 0 ? e.line - 1 : HELP_PAGE_LINES - 1, e.column);
      break;
    case KEY_DOWN:
      // Starting at column 0 takes the first link of the next line, whatever column the present
      // one has.
      search_next(e.line < HELP_PAGE_LINES - 1 ? e.line + 1 : 0, 0);
      break;
    case KEY_ENTER:
      follow_link();
      break;
    case KEY_F2:
      if (stack.pages() > 1) {
        // The first entry keeps its line and column, so the redraw selects its link again.
        stack.top = 0;
        stack.redraw = 1;
      } else {
        beep();
      }
      break;
    case KEY_F3:
      if (stack.pages() > 1)
        pop_help_page();
      else
        beep();
      break;
    case KEY_ESC:
    case KEY_IDLE_TIMEOUT:
      return false;
    default:
      beep();
      break;
  }
  return true;
}

uint16_t HelpViewer::run() {
  help_page_stack().redraw = 1;
  for (;;) {
    if (help_page_stack().redraw) redraw();
    draw_selection(1);
    uint16_t code = wait_event();
    // The mark is removed before act can move the selection, because draw_selection only knows the
    // current entry. After a time-out nothing is drawn, as the screen may be blank by then.
    if (code != KEY_IDLE_TIMEOUT) draw_selection(0);
    // The left event bit alone would also let in releases, auto-repeats and drags.
    if (code == 0 && (event_.flags & INPUT_LEFT_EVENT) != 0 && (event_.flags & INPUT_NEW_PRESS) != 0)
      code = click();
    if (!act(code)) return code;
  }
}

}  // namespace

void set_help_directory(std::string_view dir) { directory = std::string(dir); }

const std::string& help_directory() { return directory; }

std::string help_file_path(std::string_view file) {
  if (directory.empty()) return std::string(file);
  const char last = directory.back();
  // No backslash is added after a bare drive such as C: because that would turn the drive's
  // current directory into its root.
  if (last == '\\' || last == ':') return directory + std::string(file);
  return directory + "\\" + std::string(file);
}

int help_viewer(std::string_view path, int mouse, int page, int first_page) {
  int handle = -1;
  open_page_file(path, handle);
  if (handle == -1) {
    // Cut to the row, so a long path does not run on into the next.
    const std::string text = "ERROR: Opening File => " + std::string(path);
    const ColourScheme& c = config().colours;
    put_string(OPEN_ERROR_COLUMN, OPEN_ERROR_ROW, c.selection_colour, c.background_colour,
               std::string_view(text).substr(0, 80 - OPEN_ERROR_COLUMN));
    return 0;
  }
  // 23 rows of 76 columns from the top: with its frame the whole screen.
  PopupBox box;
  open_popup(HELP_PAGE_LINES + 2, HELP_SHOWN_COLUMNS + 2, POPUP_CENTRED, 0, HELP_PAGE_LINES + 1, box, 0);
  reset_help_page_stack();
  if (first_page >= 0) push_help_page(first_page);
  // With first_page 0, page 5 gives the stack 0, 4, so F2 and F3 have somewhere to go at once;
  // page 1 or 0 gives just 0.
  const int wanted = page > 0 ? page - 1 : 0;
  if (wanted != first_page) push_help_page(wanted);
  if (help_page_stack().top < 0) push_help_page(0);  // a page beyond every help file
  const uint16_t code = HelpViewer(handle, mouse).run();
  close_page_file(handle);
  // After the time-out the screen may have been blanked; what lay under
  // the help is not put back over the blank screen.
  const uint8_t blank = config().blanking_time;
  // A blanking time of 5 against a log-off time of 10 counts as blanked, 15 against 10 does not.
  const bool blanked = code == KEY_IDLE_TIMEOUT && blank != 0 && blank <= config().auto_log_off_time;
  close_popup(box, blanked ? 0 : 1);
  reset_help_page_stack();
  return code;
}

int show_help(std::string_view file, int page, int redraw_lower_frame) {
  const std::string path = help_file_path(file);
  if (file_exists(path) == 0) {
    beep();
    return message_box("Unable To Find\nHelp File: " + std::string(file), MB_OK, 0, 0, 0, nullptr);
  }
  if (redraw_lower_frame) draw_lower_frame(0, 0, 0, 0);
  const SavedForm saved = save_form_context();
  Form legend;
  const struct {
    const char* label;
    const char* text;
    uint16_t code;
  } entries[] = {{"F2", "Top", KEY_F2}, {"F3", "Previous Page", KEY_F3}, {"Esc", "Exit", KEY_ESC}};
  for (const auto& entry : entries) {
    FormItemSetup s;
    s.row = s.row2 = UNPLACED;
    s.col = s.col2 = s.hit_left = s.hit_right = UNPLACED;
    s.hot_key1 = entry.code;
    s.return_code = entry.code;
    s.label = entry.label;
    s.data = entry.text;
    s.flags = ITEM_TITLE | ITEM_PAD;
    s.type = ITEM_TYPE_BUTTON;
    add_form_item(legend, legend.size() == 0, s);
  }
  form_context().first_field = form_context().last_field = legend.size();
  const int code = help_viewer(path, input_state().use_mouse, page, 0);
  free_form(legend);
  restore_form_context(saved);
  return code;
}

}  // namespace kv
