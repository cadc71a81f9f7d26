/*
 * Records which optional files are present as bits in the component flags of the frame state.
 * detect_components starts from cleared flags and sets a bit when a search succeeds, so running it
 * again drops changes made since.
 */
#include "common/components.h"

#include <string>

#include "common/program_paths.h"
#include "toolkit/lowlevel/file_services.h"

namespace kv {

namespace {

bool found(std::string_view directory, std::string_view name) {
  FindData data;
  return find_first_file(join_path(directory, name), COMPONENT_SEARCH_ATTRIBUTES, data) == 0;
}

}  // namespace

ComponentFlags& component_flags() { return frame_state().components; }

void detect_components(std::string_view shell_directory, std::string_view data_directory) {
  ComponentFlags& flags = component_flags();
  flags = ComponentFlags{};
  if (found(shell_directory, "KVSETUP.EXE")) flags.first |= COMPONENT_SETUP;
  if (found(shell_directory, "KVUSAGE.EXE")) flags.first |= COMPONENT_USAGE;
  // One match sets the bit, so the remaining names are not searched.
  for (std::string_view logo : {"KV_LOGO.PCX", "LOGO_*.PCX", "LOGO.TXT"}) {
    if (found(data_directory, logo)) {
      flags.first |= COMPONENT_LOGO;
      break;
    }
  }
  if (found(shell_directory, "LOGOFF.BAT")) flags.second |= COMPONENT_LOGOFF_BATCH;
}

}  // namespace kv
