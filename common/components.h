#pragma once
// Which optional parts of the system are installed (`ComponentFlags`),
// found by their files at start-up.

#include <string_view>

#include "common/frame_state.h"

namespace kv {

// A file counts as found when a directory search for it admits hidden,
// system and read-only files.
constexpr int COMPONENT_SEARCH_ATTRIBUTES = 0x07;

// Clears both bytes, then looks for KVSETUP.EXE and KVUSAGE.EXE in the
// shell directory, the logo files KV_LOGO.PCX, LOGO_*.PCX and LOGO.TXT in
// the data directory, and LOGOFF.BAT in the shell directory.
void detect_components(std::string_view shell_directory, std::string_view data_directory);

// The flags start-up found (KVSETUP's utilities change the usage bit).
ComponentFlags& component_flags();

}  // namespace kv
