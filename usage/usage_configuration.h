#pragma once
// The Usage Configuration screen: whether usage is tracked, the current
// usage log, whether log-on and log-off times go into it, the idle time a
// resident meter is given, and the report defaults (titles, the commands
// around printing, lines per page), with a panel of the current log's
// creation date, entries and size. The screen edits a working copy of the
// configuration record; saving checks the log, creating it when missing
// and offering to convert an older one.

#include <cstdint>
#include <string_view>

#include "toolkit/form_item.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/scroll_list.h"

namespace kv {

constexpr std::string_view USAGE_CONFIGURATION_TITLE = "U S A G E   C O N F I G U R A T I O N";

// Item codes of the fields.
constexpr uint16_t CODE_TRACKING = 0xFD00;
constexpr uint16_t CODE_LOG_NAME = 0xFF00;
constexpr uint16_t CODE_LOG_TIMES = 0xFB00;
constexpr uint16_t CODE_IDLE_TIME = 0xF400;
constexpr uint16_t CODE_MAIN_TITLE = 0xFA00;
constexpr uint16_t CODE_SUB_TITLE = 0xF900;
constexpr uint16_t CODE_BEFORE_COMMAND = 0xF800;
constexpr uint16_t CODE_AFTER_COMMAND = 0xF700;
constexpr uint16_t CODE_LINES_PER_PAGE = 0xF500;

// Where the fields are. The idle time is -1 without a meter.
struct UsageConfigForm {
  Form form;
  int meter = 0;
  int top = 5;
  int tracking = -1;
  int log_name = -1;
  int log_times = -1;
  int idle_time = -1;
  int main_title = -1;
  int sub_title = -1;
  int before_command = -1;
  int after_command = -1;
  int lines_per_page = -1;
};

// Returns Esc (back to the main menu) or F10 (end the program).
uint16_t usage_configuration(ScrollList& logs);

// Builds the form from `work` (the current form from now on) and probes
// for the meter: 1 when it answered (the idle-time row is there).
int build_usage_config_form(UsageConfigForm& f, const ConfigRecord& work);

// The labels, leaders and brackets of every field, and the two headings.
void draw_usage_config_labels(UsageConfigForm& f);

// Copies every field into `work`; 0 when it then equals the live record.
int collect_usage_config(UsageConfigForm& f, ConfigRecord& work);

// Checks the log when tracking is on or a name is set (an empty name is
// USAGE first), then, with `changed`, makes `work` the live record and
// writes it to MENU.CNF. Returns 1; 0 when `work` names another log than
// the live record and that log cannot be used (the user has been told
// why): then nothing is saved.
int save_usage_config(ConfigRecord& work, int changed, ScrollList& logs);


}  // namespace kv
