#pragma once
// KVSETUP's configuration screens and utilities as the maintenance menu
// reaches them: installed into its seams by the program's entry.

namespace kv {

void install_setup_screens();

}  // namespace kv
