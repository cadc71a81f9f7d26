#pragma once
// The shell's menu loop: each pass shows the page of the current level
// (when it must be loaded again), waits in the form engine for a key (or
// takes the key a page that runs at once makes up), and acts on it. The
// loop never ends by itself: the shell ends inside what it calls (a
// launch, the log-off batch, the exit to DOS, the hand-over to
// maintenance).

#include <cstdint>

#include "shell/hot_letters.h"
#include "shell/menu_page_layout.h"
#include "toolkit/input_event.h"

namespace kv {

struct MenuLoop {
  int reload = 1;             // the current level's page must be loaded again
  int redraw = 1;             // the menu area is blanked before the layout
  bool legend_built = false;  // the form is built once per run
  int loaded = 0;             // the last load_menu succeeded
  int option_count = 0;
  int single_option = 0;      // see count_menu_options
  bool runs_at_once = false;  // the page is one whose option runs at once
  int last_result = 0;        // of the last dialog or run; KEY_IDLE_TIMEOUT logs off
  int run_at_once_flag = 0;
  int run_at_once_state = 0;
  int first_visible = 0;
  int last_visible = 0;
  HotLetterCounts counts{};
  HotLetterCycle cycle;
  MenuBox box;
  int run_options = 0;        // FORM_* options of the wait
  // The page key of the menu whose page is on the screen, -1 when none is:
  // only its option fields may be drawn.
  int64_t drawn_page = -1;
  // The main menu could not be read, and the user has been told (once a run).
  bool main_menu_unreadable_told = false;
  InputEvent event;
};

// The loop's part of the start-up, after the log-on: the wait's options,
// the run-at-once flag of a "/S" return, the automatic log-off in force,
// the event, and the screen frame unless `frame_drawn`.
void start_menu_loop(MenuLoop& loop, bool frame_drawn);

// One pass of the loop.
void run_menu_pass(MenuLoop& loop);

// Passes until the program ends.
[[noreturn]] void run_menu_loop(MenuLoop& loop);

// The log-off (F5, the automatic log-off, the F3 screens ended by it):
// the log-off event, the log-off batch (which ends the program) or the
// log-on screen again, then the main menu.
void log_off(MenuLoop& loop);

}  // namespace kv
