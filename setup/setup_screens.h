#pragma once
// KVSETUP's configuration screens and utilities as the maintenance menu
// reaches them: installed into its seams by the program's entry.

namespace kv {

// Puts Program Configuration, the utilities and the exit's file statistics
// into the maintenance menu's seams, and the valid-names editor behind F3
// and F4 of Program Configuration.
void install_setup_screens();

}  // namespace kv
