#pragma once
// Puts the log-on, the project dialog, the password prompt, the idle work
// and the option help in the places where the menu loop and the running of
// a selection call them.

namespace kv {

void install_log_on_hooks();

}  // namespace kv
