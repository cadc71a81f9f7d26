#pragma once
// The file browser's own workings, shared by its files: one call of
// browse_for_file as a machine of steps. Each step leaves the next one in
// the event's code: KEY_BROWSER_LOAD loads the drive's tree,
// KEY_BROWSER_SEARCH_FORWARD and _BACK walk the tree for the search name
// (or only show the files of the current directory), 0 waits in the
// active pane, and any other code is a key or click to act on.

#include <cstdint>
#include <string>
#include <string_view>

#include "maint/maintenance_state.h"
#include "maint/tree_cache.h"
#include "toolkit/form_context.h"
#include "toolkit/form_item.h"
#include "toolkit/input_event.h"
#include "toolkit/popup_box.h"
#include "toolkit/scroll_list.h"

namespace kv {

class FileBrowser {
 public:
  FileBrowser(std::string* description, char& drive, std::string& directory, std::string& file_name,
              int extension_set, InputEvent& event, uint8_t& chosen, int flags);
  FileBrowser(const FileBrowser&) = delete;
  FileBrowser& operator=(const FileBrowser&) = delete;

  uint16_t run();

 private:
  // file_browser.cpp: the start, the keys and the end.
  void open_screen();
  void begin();
  void take_file_name();
  void step();
  void run_active_pane();
  int leave_pane(InputEvent& event);
  void act();
  void activate(bool file_pane);
  void choose();
  void find_next_file();
  void drive_dialog();
  void show_help_page();
  void layout_legend();
  void finish();
  void end(uint16_t code);

  // browser_search.cpp: loading a drive and walking its tree.
  void load();
  void search(bool forward);
  int find_in_list(std::string_view name, bool forward);
  void next_drive(bool forward);
  void show_result(bool found, bool key_typed, int file_row);
  void read_files_of(TreeNode& node, bool forward);
  void clear_panes();
  void draw_titles();

  ScrollList& active() { return file_pane_active_ ? files_ : tree_; }

  // The caller's arguments.
  std::string* description_;
  char& drive_argument_;
  std::string& directory_argument_;
  std::string& file_name_argument_;
  int extension_set_;
  InputEvent& event_;
  uint8_t& chosen_flag_;
  int flags_;

  BrowserState& state_;
  ScrollList tree_;
  ScrollList files_;
  Form form_;
  SavedForm saved_;
  PopupBox tree_box_;
  PopupBox file_box_;
  TreeCacheFile cache_;
  std::string path_;        // the path of the directory being looked at
  char drive_ = 0;          // the drive shown
  char search_start_ = 0;   // the drive a search of all drives began on; 0 none
  bool left_start_ = false; // that search has gone on to another drive
  bool forward_ = true;
  bool chosen_ = false;
  bool f3_search_ = false;     // the last search was started by F3
  bool tree_moved_ = false;    // the last search only shows a new directory's files
  bool directory_given_ = false;  // the directory argument, for the first search only
  bool tree_loaded_ = false;
  bool file_pane_active_ = true;
  bool done_ = false;
  uint16_t result_ = 0;
  uint16_t stop_key_ = 0;  // the key that stopped the reading of a directory's files
  int legend_first_ = 0;
  int tree_item_ = 0;
  int file_item_ = 0;
};

}  // namespace kv
