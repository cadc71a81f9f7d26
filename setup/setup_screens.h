#pragma once
// What KVSETUP's start connects before its menu runs: the editor of the
// valid names behind F3 and F4 of the Program Configuration screen.

namespace kv {

// Sets `setup_state().edit_valid_names` to the valid-names editor.
void install_setup_screens();

}  // namespace kv
