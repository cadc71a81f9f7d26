#include "setup/setup_screens.h"

#include "setup/setup_state.h"
#include "setup/valid_names_editor.h"

namespace kv {

void install_setup_screens() { setup_state().edit_valid_names = edit_valid_names; }

}  // namespace kv
