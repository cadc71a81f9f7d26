#pragma once
// The Print Menu Structure screen of KVSETUP's Utilities: the settings of
// the menu-structure report (passwords or not, printer or file, the file
// name, the title, the commands run before and after printing, the page
// length) on a working copy of the configuration, and F2 to print.

#include <cstdint>
#include <string_view>

#include "toolkit/lowlevel/config_record.h"

namespace kv {

constexpr std::string_view PRINT_MENU_TITLE = "P R I N T   M E N U   S T R U C T U R E";
constexpr int PRINT_MENU_HELP_PAGE = 53;

// Item codes of the fields.
enum : uint16_t {
  CODE_PRINT_PASSWORDS = 0xAE,
  CODE_OUTPUT_DEVICE = 0xAD,
  CODE_REPORT_FILE = 0xAC,
  CODE_REPORT_TITLE = 0xAB,
  CODE_BEFORE_PRINTING = 0xAA,
  CODE_AFTER_PRINTING = 0xA9,
  CODE_LINES_PER_PAGE = 0xA8,
};

constexpr std::string_view FILE_NAME_REQUIRED = "File Name Is Required.";
constexpr std::string_view FILE_NAME_TOO_LONG = "File Name Is Too Long.";
constexpr std::string_view CREATE_PATH_QUESTION = "\nDoes Not Exist.\n\nDo You Want To Create This Path?";
constexpr std::string_view OVERWRITE_QUESTION = "File Exists. Overwrite?";

// Runs the screen and returns Esc, 'Y' (left after saving the changes) or
// F10. Leaving with changes writes them to MENU.CNF (asked with Esc); a
// write that fails is shown and the screen stays.
uint16_t print_menu_structure();

// The check of the report's file name before a report to a file, on the
// working copy's name (which may get a backslash after its drive): a name
// is required, a missing directory may be created, an existing file is
// replaced only when the user says so, and never a data file of the
// system. True when the report may be written.
bool check_report_file_name(ConfigRecord& working);

}  // namespace kv
