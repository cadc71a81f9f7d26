#pragma once
// The run of the sub-menu editor, shared by its files: the loop, loading
// and moving (sub_menu_grid.cpp), the excursions from a line
// (grid_excursions.cpp) and leaving a level or the editor
// (grid_leaving.cpp).

#include <cstdint>

#include "maint/grid_layout.h"
#include "maint/menu_edit_state.h"
#include "toolkit/input_state.h"
#include "toolkit/scroll_list.h"

namespace kv {

class SubMenuGrid {
 public:
  explicit SubMenuGrid(MenuEditState& state) : s_(state) {}
  uint16_t run();

 private:
  // sub_menu_grid.cpp
  void draw_screen();
  void load();
  void draw_title_row();
  void check_page_readable();
  void lay_out_legend();
  void place(int scroll);
  void highlight(int item);
  void go_to(int line, int column);
  void scroll_by(int lines);
  void show_window(int top);
  void track_line();
  uint16_t run_form_or_bar();
  void after_form(uint16_t& code);
  void act(uint16_t code);
  void move_at_edge(uint16_t code);
  void follow_bar();
  void sync_bar();
  void make_line_current();
  void register_bar(bool on);
  int current_line_item() const;

  // grid_excursions.cpp
  void open_text(bool help);
  void open_browser();
  void open_line_options();
  void open_sub_menu();
  void line_operation(uint16_t code);
  void store_browser_choice(int first_item, char drive, const std::string& directory, const std::string& file,
                            const std::string& description);

  // grid_leaving.cpp
  void leave_level();
  void leave_editor();
  bool save_level();
  void back_to_parent();

  MenuEditState& s_;
  ScrollList bar_;
  ConfineRect bar_rect_;
  int pseudo_item_ = -1;
  int top_ = 0;             // the first line in the window
  int line_ = 0;            // the current line and field before the form ran
  int column_ = 0;
  int before_item_ = -1;    // the current item before the form ran
  bool form_ran_ = false;   // the form ran in this pass
  bool bar_ran_ = false;    // the scroll bar ran in this pass
  uint8_t change_ = 0;      // GRID_* bits
  bool reverted_ = false;   // the last load turned a line back
  // The level's page could not be read whole when it was loaded, and has
  // not been saved since: the sub-menu is on the file, only damaged, so
  // leaving it must not take it from its line.
  bool unreadable_ = false;
  uint16_t pending_ = 0;    // a code for the next form run
  bool redraw_ = true;
  bool reload_ = false;
  bool done_ = false;
  uint16_t result_ = 0;
};

}  // namespace kv
