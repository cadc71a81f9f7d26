/*
 * Leaves the screen usable before ending: the mouse cursor goes first, then a beep, the message,
 * and termination with the out-of-memory exit code.
 */
#include "toolkit/out_of_memory.h"

#include "platform/dos.h"
#include "toolkit/input_state.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/lowlevel/speaker.h"

namespace kv {

void exit_out_of_memory() {
  if (input_state().use_mouse) hide_mouse_cursor();
  error_beep(1, 0);
  show_exit_banner(OUT_OF_MEMORY_MESSAGE);
  dos::terminate(OUT_OF_MEMORY_EXIT_CODE);
}

}  // namespace kv
