#pragma once
// The editors the menu editors open, as the program's entry installs them
// into the maintenance seams: the sub-menu grid and the text editor of
// custom applications and help screens.

namespace kv {

void install_menu_editor_screens();

}  // namespace kv
