#pragma once
// The F3 information screen of the menu: a box with the signed-on user and
// project and the buttons of the Hardware Information (F2) and Hard Disk
// Information (F3) screens. Each screen runs nested inside the menu's form
// and ends with Esc, F10 or the automatic log-off code.

#include <cstdint>
#include <functional>
#include <string_view>

#include "shell/disk_info.h"
#include "shell/hardware_info.h"
#include "toolkit/form_item.h"

namespace kv {

// The help file and page of the three screens.
constexpr std::string_view SYSTEM_INFO_HELP_FILE = "KVSHELL.HLP";
constexpr int SYSTEM_INFO_HELP_PAGE = 6;

// The help viewer the screens open on F1: it shows a page, restores the
// screen and may end with KEY_IDLE_TIMEOUT. The toolkit's `show_help` by
// default; tests put their own in.
struct SystemInfoHooks {
  std::function<uint16_t(std::string_view file, int page)> show_help;
};
SystemInfoHooks& system_info_hooks();
// Back to the toolkit's help viewer.
void reset_system_info_hooks();

// The storage one visit hands to both sub-screens.
struct SystemInfoStorage {
  DriveSpaceRecord drive_space;
  HardwareRecord hardware;
};

uint16_t show_system_information();
// Draws the information box and builds its form; first_body gets the index
// of the first item after the buttons.
void draw_information_box(Form& form, int& first_body);
uint16_t show_hardware_information(HardwareRecord& record);

}  // namespace kv
