#pragma once
// Puts the file browser and the program-line checks into the seams the
// sub-menu grid and the text editors call them through. KVSETUP's entry
// calls it once at its start.

namespace kv {

void install_program_line_tools();

}  // namespace kv
