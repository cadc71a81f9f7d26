#pragma once
// The Print Reports and Delete Data screens: the logs to work on, then the
// criteria form, whose F2 checks the entries and hands them to run_report.
// The criteria are the report settings of the configuration record; they
// reach MENU.CNF by Yes to the save question on Esc, or by F10.

#include <cstdint>

#include "toolkit/scroll_list.h"

namespace kv {

// `print` non-zero for Print Reports, 0 for Delete Data. Returns Esc
// (back to the main menu) or F10 (end the program).
uint16_t run_criteria_screen(int print, ScrollList& logs);

}  // namespace kv
