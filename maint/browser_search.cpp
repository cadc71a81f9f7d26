// The file browser's loading of a drive and its walk through the tree for
// a file name, from drive to drive when a search of all drives runs.

#include <algorithm>
#include <string>

#include "maint/browser_screen.h"
#include "maint/drive_search.h"
#include "maint/file_browser.h"
#include "maint/file_browser_steps.h"
#include "maint/tree_scan.h"
#include "platform/crt.h"
#include "toolkit/input_event.h"
#include "toolkit/key_codes.h"
#include "toolkit/list_draw.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/lowlevel/string_routines.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

// An entry's name up to its first dot or blank.
std::string_view base_of(const TreeNode& node) {
  const std::string_view name = node_name_view(node);
  // With neither dot nor blank the whole name is returned. "README.TXT" gives "README", while ".."
  // gives an empty base, which matches no search name.
  return name.substr(0, name.find_first_of(". "));
}

std::string searching_text(std::string_view name, char drive) {
  // The view need not be zero-terminated, so its length is passed along with its pointer.
  return crt::format("%s '%.*s' %s %c:", "Searching For", static_cast<int>(name.size()), name.data(), "On Drive",
                     drive);
}

void clear_pane(const ScrollList& pane) {
  const ColourScheme& c = config().colours;
  fill_rect(pane.inner_left + 1, pane.inner_top + 1, pane.bar_column - 1, pane.inner_bottom - 1,
            c.greeting_text_colour, c.greeting_background_colour, ' ');
}

}  // namespace

void FileBrowser::draw_titles() {
  const ColourScheme& c = config().colours;
  fill_rect(TREE_PANE_LEFT + 1, PANE_TITLE_ROW, PANE_DIVIDER - 1, PANE_TITLE_ROW, c.title_colour,
            c.greeting_background_colour, ' ');
  fill_rect(PANE_DIVIDER + 1, PANE_TITLE_ROW, FILE_PANE_RIGHT - 1, PANE_TITLE_ROW, c.title_colour,
            c.greeting_background_colour, ' ');
  center_text(PANE_TITLE_ROW, TREE_PANE_LEFT + 1, PANE_DIVIDER - 1,
              crt::format("%s %c:", "Directory Of Drive", drive_), c.title_colour, c.greeting_background_colour);
  center_text(PANE_TITLE_ROW, PANE_DIVIDER + 1, FILE_PANE_RIGHT - 1, "Files", c.title_colour,
              c.greeting_background_colour);
}

void FileBrowser::clear_panes() {
  clear_pane(tree_);
  clear_pane(files_);
}

// Fills the tree for `drive_`, from the cache or by reading the drive, then leaves a search event
// in `event_.code`. That event runs even without a search name, because `search` also reads and
// shows the files of the current directory.
void FileBrowser::load() {
  init_scroll_bar(tree_, 2, PANE_LIST_TOP_OFFSET, PANE_LIST_BOTTOM_OFFSET);
  init_scroll_bar(files_, 1, PANE_LIST_TOP_OFFSET, PANE_LIST_BOTTOM_OFFSET);
  std::string cache_path;
  const bool asked = !state_.directory.empty();
  int result = TREE_LOADED;
  // A second pass only when the cache of this run turns out spoilt: the
  // drive is then read again, as at its first browse.
  for (int pass = 0; pass < 2; ++pass) {
    int rebuild = 0;
    if (open_tree_cache(cache_, drive_, rebuild, cache_path) == 0) {
      message_box("ERROR: Cannot open swap file.", MB_OK, 0, 0, 0, nullptr);
      end(KEY_ESC);
      return;
    }
    draw_titles();
    const std::string name = state_.search_name.substr(0, state_.search_name.find(' '));
    if (rebuild != 0) {
      show_browser_message(!name.empty() ? searching_text(name, drive_)
                                         : crt::format("%s %c:", "Reading Drive", drive_));
    }
    files_.flags = static_cast<uint16_t>(files_.flags & ~(LIST_SCAN_STOPS_UP | LIST_SCAN_STOPS_DOWN));
    result = load_drive_tree(drive_, state_.directory, state_.search_name, cache_, tree_, files_, rebuild);
    // A tree just rebuilt is accepted as it is; one taken from the cache must belong to this
    // drive. If it does not, the cache file is closed and deleted before the next pass opens it.
    if (rebuild != 0 || is_tree_of_drive(tree_, drive_)) break;
    close_tree_cache(cache_);
    crt::unlink(cache_path);
  }
  // A search of all drives needs a name; without one, `search` must not go on to another drive.
  if (state_.search_name.empty()) search_start_ = 0;
  // The requested directory is missing, so the name meant for it is dropped too. The search event
  // below then just lists the current directory.
  if (asked && result == TREE_START_MISSING) {
    message_box("Directory Not Found", MB_OK, 0, 0, 0, nullptr);
    state_.directory.clear();
    state_.search_name.clear();
    directory_given_ = false;
    search_start_ = 0;
  }
  close_tree_cache(cache_);
  // The file of an abandoned read is deleted, so a later browse cannot take it for a finished
  // tree.
  if (result == TREE_ABANDONED) {
    crt::unlink(cache_path);
    end(KEY_ESC);
    return;
  }
  // A diskette's tree is read anew every time: its file is not kept.
  if (tree_cache_drive_bit(drive_) == 0) crt::unlink(cache_path);
  tree_loaded_ = true;
  // With drives C, D and E and a start on C, the load after E is C again. Clearing `search_start_`
  // lets `search` wrap inside C and report the result, where it would otherwise move on to D once
  // more.
  if (search_start_ != 0 && left_start_ && drive_ == search_start_) {
    // Round all drives and back: the start drive is searched once more
    // as an ordinary search.
    search_start_ = 0;
    left_start_ = false;
  }
  event_.code = forward_ ? KEY_BROWSER_SEARCH_FORWARD : KEY_BROWSER_SEARCH_BACK;
}

// Reads the node's files into `files_` and leaves the directory in `path_` for the path line. The
// scan gets a copy of the path, so `path_` keeps its value. A non-zero `stop_key_` afterwards
// means a key cut the reading short.
void FileBrowser::read_files_of(TreeNode& node, bool forward) {
  path_.clear();
  node_path(path_, node);
  std::string scan_path = path_;
  std::string no_name;
  stop_key_ = static_cast<uint16_t>(scan_directory_tree(scan_path, {}, files_, tree_, {}, no_name));
  files_.current = forward ? files_.head : files_.tail;
  // A backward walk starts at the last file: with 12 files the index is 11. An empty list keeps
  // index 0.
  files_.current_index = forward || files_.count == 0 ? 0 : files_.count - 1;
}

// Looks for `name` in the directory of `tree_.work`, which the caller sets first. Returns 1 with
// `files_.current` on the match. 0 can also mean an empty name or an interrupted read, so the
// caller checks `stop_key_` as well.
int FileBrowser::find_in_list(std::string_view name, bool forward) {
  stop_key_ = 0;
  TreeNode* const work = tree_.work;
  if (work == nullptr) return 0;
  // An empty list has to be read first. A filled one is searched on from `files_.current`, not
  // from its start.
  if (files_.count == 0) {
    read_files_of(*work, forward);
  } else {
    path_.clear();
    node_path(path_, *work);
  }
  if (name.empty() || stop_key_ != 0) return 0;
  int index = files_.current_index;
  for (TreeNode* file = files_.current; file != nullptr; file = forward ? file->next : file->previous) {
    if (same_text_ignoring_case(base_of(*file), name)) {
      files_.current = file;
      files_.current_index = index;
      return 1;
    }
    index += forward ? 1 : -1;
  }
  // After a miss the list stands at its top again, whichever way it was searched.
  files_.current = files_.head;
  files_.current_index = 0;
  return 0;
}

// Walks the tree from the current directory until a file matches, a key stops it or it is back at
// the start. With an empty name it ends after the first directory, which is how plain browsing
// fills the file pane. On one drive the walk wraps round; in a search of all drives it stops at
// the end of the tree and `next_drive` takes over.
void FileBrowser::search(bool forward) {
  forward_ = forward;
  if (files_.count > 0) {
    highlight_list_row(files_, files_.cursor_row, 0);
    mark_list_row(files_, 0);
  }
  file_pane_active_ = true;
  TreeNode* const start = tree_.current;
  const int start_index = tree_.current_index;
  const int file_row = files_.cursor_row;
  state_.search_name = state_.search_name.substr(0, state_.search_name.find(' '));
  const std::string name = state_.search_name;
  files_.flags = static_cast<uint16_t>(files_.flags & ~(LIST_SCAN_STOPS_UP | LIST_SCAN_STOPS_DOWN));
  if (tree_moved_) {
    // Each flag is set only if the tree has an entry on that side: at index 0 of 5 directories,
    // only the down flag.
    if (tree_.current_index > 0) files_.flags |= LIST_SCAN_STOPS_UP;
    if (tree_.current_index < tree_.count - 1) files_.flags |= LIST_SCAN_STOPS_DOWN;
  }
  // A tree scanned for this name marks the directories that hold it; the
  // walk passes over the others without reading them, but never over the
  // directory it was given, the only one it searches then.
  const bool marks = (tree_.flags & LIST_SEARCH_MARKS) != 0 && !name.empty();
  bool found = false;
  bool key_typed = false;
  bool escaped = false;
  bool first = true;
  while (tree_.current != nullptr) {
    tree_.work = tree_.current;
    if (!marks || (tree_.current->flags & NODE_HOLDS_MATCH) != 0 || (first && (files_.count > 0 || directory_given_))) {
      found = find_in_list(name, forward) != 0;
      if (stop_key_ != 0) {
        key_typed = true;
        break;
      }
      if (found || directory_given_ || name.empty()) break;
      // Shown once, after the first directory has missed, so a match there puts up no message.
      if (first && !marks) show_browser_message(searching_text(name, drive_));
      show_browser_path(path_);
    }
    first = false;
    TreeNode* next = forward ? tree_.current->next : tree_.current->previous;
    if (next != nullptr) {
      tree_.current_index += forward ? 1 : -1;
    } else {
      if (search_start_ != 0) break;
      next = forward ? tree_.head : tree_.tail;
      // The index must follow the pointer round: with 40 directories, forward goes from 39 to 0
      // and backward from 0 to 39.
      tree_.current_index = forward ? 0 : tree_.count - 1;
    }
    tree_.current = next;
    // Any key is noted and later silences the beep and the "not found" box, but only Esc ends the
    // walk here and puts the tree back where it started.
    const uint16_t key = read_key();
    if (key != 0) {
      key_typed = true;
      if ((key & 0xFF) == KEY_ESC) {
        tree_.current = start;
        tree_.current_index = start_index;
        escaped = true;
        break;
      }
    }
    if (tree_.current == start) break;
    // `find_in_list` reads a directory only when the list is empty, so the old files must go
    // before the next one.
    free_list_nodes(files_);
  }
  if (search_start_ != 0 && !found && !escaped) {
    next_drive(forward);
    return;
  }
  search_start_ = 0;
  const bool same_directory = tree_.current == start;
  if (f3_search_ && same_directory) tree_moved_ = true;  // the tree stays as drawn
  show_result(found, key_typed, file_row);
}

// Drops both lists, whose nodes belong to the old drive, and asks for a load of the next one.
// `left_start_` lets `load` tell the return to the start drive from its first load.
void FileBrowser::next_drive(bool forward) {
  const char next = next_search_drive(drive_, search_start_, forward, usable_drive_letters());
  left_start_ = true;
  free_list_nodes(tree_);
  free_list_nodes(files_);
  clear_panes();
  drive_ = state_.drive = next;
  event_.code = KEY_BROWSER_LOAD;
}

void FileBrowser::show_result(bool found, bool key_typed, int file_row) {
  if (tree_.current == nullptr && tree_.head != nullptr) {
    tree_.current = tree_.head;
    tree_.current_index = 0;
  }
  // `files_` may still be empty here. An interrupted read is not started again, since its key is
  // passed on below.
  if (files_.count == 0 && tree_.current != nullptr && stop_key_ == 0) read_files_of(*tree_.current, true);
  if (!tree_moved_) draw_list_entries(tree_);
  init_scroll_bar(files_, 1, PANE_LIST_TOP_OFFSET, PANE_LIST_BOTTOM_OFFSET);
  // Keeps the cursor on its old row where it can: row 12 with 5 visible entries becomes 5. The
  // inner maximum keeps the upper bound at 1 or more for an empty list, as `clamp` needs.
  files_.cursor_row = std::clamp(file_row, 1, std::max(files_.visible, 1));
  draw_list_entries(files_);
  if (files_.count > 0) move_thumb(files_, event_);
  if (!tree_moved_) move_thumb(tree_, event_);
  if (tree_.current != nullptr) {
    path_.clear();
    node_path(path_, *tree_.current);
    show_browser_path(path_);
  }
  file_pane_active_ = false;
  layout_legend();

  const std::string name = state_.search_name;
  if (!name.empty() && !key_typed) {
    sound_error_beep(1, 1);
    if (!found) {
      const std::string text = crt::format("%s%s.", "File Not Found", directory_given_ ? "\nIn This Directory" : "");
      if (message_box(text, MB_OK, 0, 0, 0, nullptr) == KEY_ESC) end(KEY_ESC);
    }
  }
  // After a match the name is kept, so a further search can use it.
  if (!found) state_.search_name.clear();
  directory_given_ = false;
  tree_moved_ = false;
  f3_search_ = false;
  if (done_) return;
  if (stop_key_ != 0) {
    // A key typed while the files were read moves on in the tree.
    event_.code = stop_key_;
    // Cleared once handed on, so the same key is not acted on twice.
    stop_key_ = 0;
    return;
  }
  event_.code = found ? KEY_RIGHT : 0;
}

}  // namespace kv
