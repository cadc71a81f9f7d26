#include "librarian/librarian_screen.h"

#include "librarian/search_db.h"
#include "platform/dos.h"
#include "toolkit/input_event.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

LibrarianState& librarian_state() {
  static LibrarianState state;
  return state;
}

void reset_librarian_state() { librarian_state() = LibrarianState{}; }

uint16_t wait_key() {
  for (;;) {
    if (const uint16_t key = read_key(); key != 0) return key;
    if (input_state().idle_hook) {
      InputEvent event{};
      input_state().idle_hook(event);
    }
    release_time_slice();
  }
}

void librarian_exit() {
  // Nothing half-written stays behind an end from inside a merge.
  isam::FileDefinition& definition = search_state().definition;
  if (definition.data_file_number >= 0) close_search_db(definition);
  const LibrarianState& s = librarian_state();
  clear_screen(s.exit_foreground, s.exit_background);
  set_cursor_position(0, 0);
  show_cursor();
  dos::terminate(0);
}

}  // namespace kv
