#pragma once
// Who is signed on to the shell: whether this start must show the logo and
// log-on screen, and the emptying of the signed-on user at a log-off.

#include "toolkit/lowlevel/user_record.h"

namespace kv {

// True when the log-on screen is due: user log-on is configured and no
// user name is signed on, or project log-on and no project ID, or this is
// the first start of a batch loop ("/D" 0), or `force`, or the last
// application logged off after it.
bool log_on_due(bool force, const UserRecord& user);

// Shows the logo and log-on screen when it is due and there is something
// to show (a logo installed, or a user or project log-on configured); the
// mouse position is kept for it first.
void decide_log_on(bool force, UserRecord& user);

// The user name and project ID emptied and no usage record open.
void clear_signed_on_user(UserRecord& user);

}  // namespace kv
