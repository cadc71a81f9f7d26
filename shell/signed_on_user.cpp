/*
 * Tests whether a log-on is due, stores the pointer position in the user record and opens the
 * log-on screen through its hook.
 */
#include "shell/signed_on_user.h"

#include "common/components.h"
#include "common/frame_state.h"
#include "shell/menu_loop_hooks.h"
#include "shell/shell_mouse.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/program_records.h"

namespace kv {

bool log_on_due(bool force, const UserRecord& user) {
  const uint16_t flags = config().log_on_flags;
  return ((flags & LOG_ON_USER_NAME) && user.user_name[0] == '\0') ||
         ((flags & LOG_ON_PROJECT_ID) && user.project_id[0] == '\0') || frame_state().d_value == 0 || force ||
         user.close_usage_record != 0;
}

void decide_log_on(bool force, UserRecord& user) {
  if (!log_on_due(force, user)) return;
  if (frame_state().mouse_present) {
    int x = 0, y = 0, left = 0, right = 0;
    read_mouse_state(x, y, left, right);
    user.pointer_x = static_cast<uint16_t>(x);
    user.pointer_y = static_cast<uint16_t>(y);
  }
  // A log-on can be due with nothing to show, as when d_value is 0 without logo or log-on flags;
  // then just the pointer was stored.
  if ((component_flags().first & COMPONENT_LOGO) ||
      (config().log_on_flags & (LOG_ON_USER_NAME | LOG_ON_PROJECT_ID))) {
    call_show_logo_and_log_on(user);
  }
}

// The zero fill sets each first character to NUL, which is what log_on_due tests.
void clear_signed_on_user(UserRecord& user) {
  user.user_name.fill(0);
  user.project_id.fill(0);
  user.usage_record_number = 0;
}

}  // namespace kv
