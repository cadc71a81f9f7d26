/*
 * Runs the file browser as a loop over a code held in the caller's event: begin() sets the first
 * code, and step() loads, searches, or waits in the active pane and acts on the key. Actions that
 * need files read, such as F3 or a move in the tree, only prepare the state and leave a load or
 * search code for the next step. The drive, directory and search name live in the shared
 * maintenance state and so outlast the call, while the lists, form and pop-ups belong to it.
 * finish() hands a choice to the caller and then takes everything down.
 */
#include "maint/file_browser.h"

#include <algorithm>
#include <vector>

#include "common/command_words.h"
#include "maint/browser_screen.h"
#include "maint/drive_search.h"
#include "maint/file_browser_steps.h"
#include "maint/tree_cache.h"
#include "platform/crt.h"
#include "toolkit/drive_ready.h"
#include "toolkit/form_loop.h"
#include "toolkit/form_navigation.h"
#include "toolkit/help_viewer.h"
#include "toolkit/input_state.h"
#include "toolkit/key_codes.h"
#include "toolkit/key_legend.h"
#include "toolkit/list_draw.h"
#include "toolkit/list_run.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

// The panes as pop-ups: each box is one column wider than its frame on
// either side.
constexpr int PANE_ROWS = BROWSER_BOTTOM - BROWSER_TOP - 1;
constexpr int TREE_BOX_COLUMNS = PANE_DIVIDER - TREE_PANE_LEFT + 1 - 2;
constexpr int FILE_BOX_COLUMNS = FILE_PANE_RIGHT - PANE_DIVIDER + 1 - 2;
constexpr int TREE_BOX_CENTRE = (TREE_PANE_LEFT + PANE_DIVIDER) / 2;
constexpr int FILE_BOX_CENTRE = (PANE_DIVIDER + FILE_PANE_RIGHT) / 2;
constexpr int DRIVE_DIALOG_TOP = 16;
constexpr int DRIVE_DIALOG_CENTRE = 45;
constexpr int LEGEND_ITEMS = 3;
constexpr int F2_ITEM = 0;
constexpr int F3_ITEM = 1;
constexpr int CALLER_LEGEND_ROW = 22;
constexpr size_t DIRECTORY_LIMIT = 99;
constexpr size_t SEARCH_NAME_LIMIT = 8;
// The page of KVSETUP.HLP that describes the browser.
constexpr int BROWSER_HELP_PAGE = 25;
constexpr std::string_view SETUP_HELP_FILE = "KVSETUP.HLP";

bool is_blank_drive(char drive) { return drive == 0 || drive == ' '; }

// The program a command names, as a search name: the program word after
// a keyword, else the first word, else the text; only its file name
// counts, up to 8 characters before its dot.
std::string search_name_of(std::string_view command) {
  std::string first, program;
  const int kind = classify_command(command, first, program);
  std::string word = kind == COMMAND_KEYWORD ? program : kind == COMMAND_PROGRAM ? first : std::string(command);
  filter_string(word, word, STRING_TRIM_START | STRING_TRIM_END | STRING_UPPER_CASE);
  // "C:\UTIL\WP51.EXE" becomes "WP51.EXE" and then "WP51". "EDITORIAL.BAT" is cut to "EDITORIA"
  // first, which has no dot left; substr then keeps the whole word, as find gives npos.
  const size_t part = word.find_last_of("\\:");
  if (part != std::string::npos) word.erase(0, part + 1);
  word.resize(std::min(word.size(), SEARCH_NAME_LIMIT));
  return word.substr(0, word.find('.'));
}

// An entry's name up to its first blank: the base name of a padded entry.
std::string entry_base(const TreeNode& node) {
  const std::string_view name = node_name_view(node);
  return std::string(name.substr(0, name.find(' ')));
}

}  // namespace

void node_path(std::string& path, const TreeNode& node) {
  std::vector<const TreeNode*> chain{&node};
  int depth = node.depth;
  // The tree is a flat list with parents before their children, so walking back and taking a node
  // whenever the depth falls gives the ancestors, nearest first. From a node of depth 3 preceded
  // by depths 3, 2, 3, 1 and 0, the nodes of depth 2, 1 and 0 are taken.
  for (const TreeNode* p = node.previous; p != nullptr && depth > 0; p = p->previous) {
    if (p->depth < depth) {
      chain.push_back(p);
      depth = p->depth;
    }
  }
  // The chain runs from the node up to the root, so it is read backwards. The result is appended,
  // so a caller that wants this path alone clears the string first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += node_name_view(**it);
  }
}

std::string file_name_of_entry(std::string_view entry) {
  const size_t blank = entry.find(' ');
  if (blank == std::string_view::npos) return std::string(entry);
  std::string name(entry.substr(0, blank));
  std::string_view extension = entry.substr(blank);
  while (!extension.empty() && extension.front() == ' ') extension.remove_prefix(1);
  while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
  // An entry with nothing but blanks after its name, such as "README      ", gets no dot.
  if (!extension.empty()) {
    name += '.';
    name += extension;
  }
  return name;
}

// Keeps references to the caller's variables, which must outlive the browser; of these only the
// description may be null. The browser state is a reference too, so changes to it stay after the
// call.
FileBrowser::FileBrowser(std::string* description, char& drive, std::string& directory, std::string& file_name,
                         int extension_set, InputEvent& event, uint8_t& chosen, int flags)
    : description_(description),
      drive_argument_(drive),
      directory_argument_(directory),
      file_name_argument_(file_name),
      extension_set_(extension_set),
      event_(event),
      chosen_flag_(chosen),
      flags_(flags),
      state_(maintenance_state().browser) {}

uint16_t FileBrowser::run() {
  // The caller's event comes back as it was, with the code that ended the
  // browser.
  const InputEvent caller = event_;
  usable_drive_letters();
  // Only the chosen bit is cleared; the other bits of the caller's byte are kept.
  chosen_flag_ = static_cast<uint8_t>(chosen_flag_ & ~BROWSE_CHOSEN);
  // Must come before open_screen(), which sets the context's field range for this form. finish()
  // restores the context as its last act.
  saved_ = save_form_context();
  open_screen();
  begin();
  while (!done_) step();
  finish();
  event_ = caller;
  event_.code = result_;
  return result_;
}

void FileBrowser::open_screen() {
  legend_first_ = build_browser_keys(form_);
  // These indexes rest on the order in which build_browser_keys() adds its items: the three of the
  // legend, the tree pane, the file pane. A new legend item must change LEGEND_ITEMS as well.
  tree_item_ = legend_first_ + LEGEND_ITEMS;
  file_item_ = tree_item_ + 1;
  FormContext& ctx = form_context();
  ctx.first_field = tree_item_;
  ctx.last_field = file_item_;
  const ColourScheme& c = config().colours;
  clear_row_span(2, 79, CALLER_LEGEND_ROW, c.selection_colour, c.background_colour);
  hide_cursor();
  open_popup(PANE_ROWS, TREE_BOX_COLUMNS, TREE_BOX_CENTRE, BROWSER_TOP, 0, tree_box_, 0);
  open_popup(PANE_ROWS, FILE_BOX_COLUMNS, FILE_BOX_CENTRE, BROWSER_TOP, 0, file_box_, 0);
  tree_.window = {BROWSER_TOP, TREE_PANE_LEFT, BROWSER_BOTTOM, PANE_DIVIDER};
  // The file pane's list stands one column further out than its frame on
  // either side, so that a name of 8 and 3 characters fits between the
  // row marker and the scroll bar, and under the highlight.
  files_.window = {BROWSER_TOP, PANE_DIVIDER - 1, BROWSER_BOTTOM, FILE_PANE_RIGHT + 1};
  tree_.flags = LIST_TREE;
  // A move in the file list changes nothing else on the screen, so it reports no moved event. A
  // move in the tree does, because the file pane must then show another directory.
  files_.flags = static_cast<uint16_t>((extension_set_ == BROWSE_TEXTS ? LIST_BAT_TXT : 0) | LIST_NO_MOVED_EVENT);
  draw_browser_panes(tree_, files_);
  init_scroll_bar(tree_, 2, PANE_LIST_TOP_OFFSET, PANE_LIST_BOTTOM_OFFSET);
  init_scroll_bar(files_, 1, PANE_LIST_TOP_OFFSET, PANE_LIST_BOTTOM_OFFSET);
}

void FileBrowser::begin() {
  char drive = !is_blank_drive(drive_argument_) ? ascii_upper(drive_argument_) : state_.drive;
  if (is_blank_drive(drive)) drive = current_drive_letter();
  const bool ready = check_drive_ready(drive, 1) == DRIVE_READY;
  // The remembered directory and search name belong to the remembered drive, so the comparison
  // comes before state_.drive is set below. If the state holds C and "UTIL", a call for D without
  // a directory starts with an empty one, while a call for C keeps "UTIL".
  const bool new_drive = drive != state_.drive;
  if (!directory_argument_.empty()) {
    state_.directory = directory_argument_.substr(0, DIRECTORY_LIMIT);
    state_.search_name.clear();
    directory_given_ = true;
  } else if (new_drive) {
    state_.directory.clear();
  }
  if (!file_name_argument_.empty()) {
    state_.search_name = search_name_of(file_name_argument_);
    // The remembered directory would narrow the search for the given name. Emptying it leaves a
    // name without a directory, the case that sets search_start_ below for a search of all drives.
    if (!directory_given_) state_.directory.clear();
  } else if (new_drive) {
    state_.search_name.clear();
  }
  // The drive the next call starts on is one that was shown.
  drive_ = drive;
  if (ready) state_.drive = drive;
  if (state_.directory.empty() && !state_.search_name.empty()) search_start_ = drive;
  init_input_event(event_, input_state().use_mouse);
  event_.current_item = file_item_;
  // A drive that is not ready goes straight to the drive dialog, as if F2 had been pressed, since
  // there is no tree to show yet.
  event_.code = ready ? KEY_BROWSER_LOAD : KEY_F2;
}

void FileBrowser::step() {
  switch (event_.code) {
    case KEY_BROWSER_LOAD:
      load();
      return;
    case KEY_BROWSER_SEARCH_FORWARD:
    case KEY_BROWSER_SEARCH_BACK:
      search(event_.code == KEY_BROWSER_SEARCH_FORWARD);
      return;
    case 0:
    // A key typed while a directory's files were read goes to the list.
    case KEY_UP:
    case KEY_DOWN:
    case KEY_PGUP:
    case KEY_PGDN:
      run_active_pane();
      break;
    default:
      break;
  }
  // The code the pane ended with is acted on in the same step. A code already waiting, such as the
  // F2 set by begin(), gets here without a stop in the pane.
  act();
}

void FileBrowser::run_active_pane() {
  // An empty file pane has no row for the cursor, so the tree takes over. If the tree is empty as
  // well, only the legend's keys are served.
  if (file_pane_active_ && files_.count == 0) activate(false);
  ScrollList& pane = active();
  if (pane.count == 0) {
    // Nothing to move in: the legend's keys only.
    int final_item = legend_first_;
    run_form(form_, final_item, 0, {}, event_);
    return;
  }
  event_.current_item = file_pane_active_ ? file_item_ : tree_item_;
  run_scroll_list(pane, event_, [this](InputEvent& e) { return leave_pane(e); });
}

// The list's hook for the mouse: 0 lets the list run on, and 1 ends it with the code of the item
// under the mouse. Item numbers found here count from 1, hence the - 1. A hidden legend item, such
// as F3 while the tree is active, is passed over, but a pane's item counts even if hidden.
int FileBrowser::leave_pane(InputEvent& event) {
  const int found = find_field_at_mouse(event);
  if (found <= 0) return 0;
  const FormItem& item = *get_form_item(form_, found - 1);
  const bool pane = found - 1 == tree_item_ || found - 1 == file_item_;
  if (!pane && (item.flags & ITEM_HIDDEN) != 0) return 0;
  event.code = item.return_code;
  return 1;
}

void FileBrowser::activate(bool file_pane) {
  // The file pane cannot become active without files; the tree pane can always be chosen.
  if (file_pane && files_.count == 0) return;
  if (file_pane != file_pane_active_) {
    // active() still gives the pane being left, because file_pane_active_ changes only below. Its
    // row loses the highlight but gets a mark, so the place stays visible.
    ScrollList& old = active();
    if (old.count > 0) {
      highlight_list_row(old, old.cursor_row, 0);
      mark_list_row(old, 1);
    }
  }
  file_pane_active_ = file_pane;
  layout_legend();
}

void FileBrowser::layout_legend() {
  FormItem& f2 = *get_form_item(form_, legend_first_ + F2_ITEM);
  f2.data.set(file_pane_active_ ? "Drive" : "Change Drive");
  // F3 goes on from the current file, so it is both hidden and disabled while the tree is active.
  FormItem& f3 = *get_form_item(form_, legend_first_ + F3_ITEM);
  if (file_pane_active_) {
    f3.flags = static_cast<uint16_t>(f3.flags & ~(ITEM_HIDDEN | ITEM_DISABLED));
  } else {
    f3.flags |= ITEM_HIDDEN | ITEM_DISABLED;
  }
  FormItem& file_pane = *get_form_item(form_, file_item_);
  if (files_.count > 0) {
    file_pane.flags = static_cast<uint16_t>(file_pane.flags & ~ITEM_DISABLED);
  } else {
    file_pane.flags |= ITEM_DISABLED;
  }
  clear_browser_message();
  layout_key_legend(legend_first_, LEGEND_ITEMS, BROWSER_MESSAGE_ROW, BROWSER_MESSAGE_LEFT,
                    BROWSER_MESSAGE_RIGHT + 1, 0, 0, 0, 0);
}

void FileBrowser::act() {
  const uint16_t code = event_.code;
  // Cleared before the key is handled, so a case that sets no code of its own returns to waiting
  // in the active pane.
  event_.code = 0;
  switch (code) {
    case KEY_TAB:
    case KEY_SHIFT_TAB:
      activate(!file_pane_active_);
      break;
    case KEY_LEFT:
      activate(false);
      break;
    case KEY_RIGHT:
      activate(true);
      break;
    case KEY_TREE_PANE:
    case KEY_FILE_PANE:
      activate(code == KEY_FILE_PANE);
      // The press that chose the pane acts in it too.
      event_.ready = 1;
      break;
    case KEY_LIST_MOVED:
      if (!file_pane_active_) {
        // With no search name, the forward search only shows the files of the new directory. The
        // old list goes at once, as it belongs to the directory just left.
        state_.search_name.clear();
        free_list_nodes(files_);
        tree_moved_ = true;
        event_.code = KEY_BROWSER_SEARCH_FORWARD;
      }
      break;
    case KEY_ENTER:
    case KEY_LIST_DOUBLE_CLICK:
      if (file_pane_active_ || (flags_ & BROWSE_FILE_ONLY) == 0) {
        chosen_ = true;
        end(code);
      }
      break;
    case KEY_F2:
      if (tree_.current != nullptr) {
        path_.clear();
        node_path(path_, *tree_.current);
        state_.directory = std::string(path_after_drive(path_));
      }
      drive_dialog();
      break;
    case KEY_F3:
      if (file_pane_active_) find_next_file();
      break;
    case KEY_F1:
    case KEY_ALT_H:
      show_help_page();
      break;
    case KEY_ESC:
    case KEY_F10:
      end(code);
      break;
    default:
      break;
  }
}

void FileBrowser::find_next_file() {
  if (files_.current == nullptr) return;
  search_start_ = drive_;
  left_start_ = false;
  state_.directory.clear();
  const std::string name = node_name(*files_.current);
  // Cutting at a blank or a dot gives "WP" for both the padded "WP       EXE" and "WP.EXE".
  const std::string base = name.substr(0, name.find_first_of(" ."));
  // The search marks in the tree belong to the old name, so they are switched off when the name
  // changes.
  if (base != state_.search_name) tree_.flags = static_cast<uint16_t>(tree_.flags & ~LIST_SEARCH_MARKS);
  state_.search_name = base;
  // One file on; past the last one the next directory is searched.
  files_.current = files_.current->next;
  if (files_.current != nullptr) {
    ++files_.current_index;
    // The cursor goes down a row until it stands on the last visible one: with 10 visible rows,
    // row 4 becomes 5 and row 10 stays 10 while the index still rises.
    files_.cursor_row = std::min(files_.cursor_row + 1, files_.visible);
  }
  f3_search_ = true;
  forward_ = true;
  event_.code = KEY_BROWSER_SEARCH_FORWARD;
}

void FileBrowser::drive_dialog() {
  const bool was_file_pane = file_pane_active_;
  ScrollList& pane = active();
  if (pane.count > 0) highlight_list_row(pane, pane.cursor_row, 0);
  clear_browser_message();
  InputEvent dialog;
  dialog.code = static_cast<uint16_t>(drive_);
  const uint16_t code = select_drive_dialog(dialog, DRIVE_DIALOG_TOP, DRIVE_DIALOG_CENTRE);
  layout_legend();
  // An idle timeout is passed on as F10, so the caller sees the same code for both.
  if (code == KEY_F10 || code == KEY_IDLE_TIMEOUT) {
    end(KEY_F10);
    return;
  }
  if (code == KEY_ESC) {
    // Esc returns to the tree on the screen; when none is loaded there is nothing to return to,
    // and the browser ends too.
    if (!tree_loaded_) end(KEY_ESC);
    file_pane_active_ = was_file_pane;
    return;
  }
  clear_panes();
  const bool take_name = (flags_ & BROWSE_KEEP_SEARCH_NAME) == 0 && was_file_pane && files_.current != nullptr;
  // Copied now, since the nodes are freed below. The name goes along so that the same file is
  // looked for on the new drive.
  const std::string name = take_name ? entry_base(*files_.current) : std::string();
  // With the closing keys dealt with, the code is the chosen drive's letter.
  drive_ = state_.drive = static_cast<char>(code);
  state_.search_name = name;
  state_.directory.clear();
  search_start_ = 0;
  free_list_nodes(tree_);
  free_list_nodes(files_);
  event_.code = KEY_BROWSER_LOAD;
}

void FileBrowser::show_help_page() {
  std::vector<uint16_t> screen;
  save_rect(0, 0, 24, 79, screen);
  show_help(SETUP_HELP_FILE, BROWSER_HELP_PAGE, 0);
  restore_rect(0, 0, 24, 79, screen);
  init_input_event(event_, input_state().use_mouse);
}

// Only records the code: run() leaves its loop after the current step, so statements after a call
// of end() still run.
void FileBrowser::end(uint16_t code) {
  done_ = true;
  result_ = code;
}

void FileBrowser::finish() {
  // The place is stored even after Esc or F10, so that a later call can open there. It is read
  // from the lists and must come before they are freed.
  if (tree_.current != nullptr) {
    path_.clear();
    node_path(path_, *tree_.current);
    state_.directory = std::string(path_after_drive(path_));
  }
  if (file_pane_active_ && files_.current != nullptr) state_.search_name = entry_base(*files_.current);
  if (chosen_) {
    chosen_flag_ |= BROWSE_CHOSEN;
    drive_argument_ = drive_;
    // The state holds the directory without its leading backslash: "UTIL\WP" goes out as
    // "\UTIL\WP", and an empty one, the root, as "\".
    directory_argument_ = "\\" + state_.directory;
    const bool file = file_pane_active_ && files_.current != nullptr;
    file_name_argument_ = file ? file_name_of_entry(node_name_view(*files_.current)) : std::string();
    // After the choice of a directory, no file name is left for the next call to look for.
    if (!file) state_.search_name.clear();
    if (description_ != nullptr && description_->empty()) {
      if (file) {
        *description_ = file_name_argument_.substr(0, file_name_argument_.find('.'));
      } else if (!state_.directory.empty()) {
        // "UTIL\WP" gives "WP"; "UTIL" has no backslash and is used whole.
        const size_t slash = state_.directory.rfind('\\');
        *description_ = slash == std::string::npos ? state_.directory : state_.directory.substr(slash + 1);
      } else {
        *description_ = crt::format("%s %c", "Root of drive", drive_);
      }
    }
  }
  // Closed in the reverse order of opening, because the two boxes meet at the divider.
  close_popup(file_box_, 1);
  close_popup(tree_box_, 1);
  clear_browser_path();
  free_list_nodes(tree_);
  free_list_nodes(files_);
  free_form(form_);
  restore_form_context(saved_);
}

uint16_t browse_for_file(std::string* description, char& drive, std::string& directory, std::string& file_name,
                         int extension_set, InputEvent& event, uint8_t& chosen, int flags) {
  FileBrowser browser(description, drive, directory, file_name, extension_set, event, chosen, flags);
  return browser.run();
}

}  // namespace kv
