#pragma once
// The printed menu structure: every menu of MENU.DAT, the main menu and
// its sub-menus to their full depth, with each option's drive, directory,
// program and (when asked) password, to the printer or into a text file,
// in pages with a header, a page number and a fixed length.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_file.h"
#include "common/menu_page.h"
#include "platform/crt.h"
#include "toolkit/lowlevel/config_record.h"

namespace kv {

constexpr std::string_view REPORT_HEADING = "DETAILED MENU REPORT";
constexpr std::string_view DISK_FULL_REPORT_MESSAGE = "ERROR: Insufficient Disk Space!";
constexpr std::string_view UNABLE_TO_OPEN_MESSAGE = "Unable To Open File:\n";
// report_line's result when a line could not be written to the file.
constexpr int REPORT_DISK_FULL = 9;
// A walk of a damaged MENU.DAT ends there: the editors make five levels
// below the main menu at most, and no page is reported twice.
constexpr int MAX_REPORT_DEPTH = 8;

// The width and the length of the report's pages as the settings give
// them: line_width 40-255 (else 80), and a lines-per-page index 0-49 (else
// 16, 66 lines) plus 50.
int report_line_width(const ConfigRecord& settings);
int report_page_length(const ConfigRecord& settings);

// The date style of the header from the configuration's date choice: the
// day first for choices 6 and up, with slashes for 10; else the month
// first, with slashes for 4.
int report_date_style(int date_choice);

// The report's file name: the first 64 characters of its field.
constexpr size_t REPORT_FILE_NAME_LENGTH = 64;
std::string report_file_name(const ConfigRecord& settings);

// One run of the report: where it goes, the counters, and the date and
// time of its header.
struct MenuReport {
  const ConfigRecord* settings = nullptr;
  bool to_file = false;
  bool to_printer = false;
  DataHandle file = CLOSED_HANDLE;
  crt::Stream* printer = nullptr;
  int line = 0;
  int page = 1;
  std::string date;
  std::string time;
  // The walk's MENU.DAT and the pages it has reported.
  DataHandle menu = CLOSED_HANDLE;
  std::vector<uint32_t> visited;
};

// Writes `text` and CR LF as one line. When the page is full (6 lines
// left) it is filled with one-blank lines and a new page begins with its
// header and, when given, the continuation text; an empty text then writes
// nothing more. 0; REPORT_DISK_FULL after a failed write to the file (with
// its message); printer_ready's result when the printer was given up.
int report_line(MenuReport& report, std::string_view text, std::optional<std::string_view> continuation);

// The page header: the heading, date and page, time and title, the column
// heads and a rule; the page number goes up by one.
int report_page_header(MenuReport& report);
std::string report_column_heads();

// The first page header, then every menu of MENU.DAT.
int write_menu_report(MenuReport& report);
// The walk over MENU.DAT from the main menu: 0, 1 when MENU.DAT or its
// main menu cannot be read, or the first failing line's result.
int report_menu_file(MenuReport& report);
// One line of a menu whose first page is `owner`: a sub-menu is followed
// to its pages (which must name `owner` as theirs), an application gets
// its drive, directory, program and password lines. -1 when a sub-menu's
// pages cannot be read or do not belong where they are met.
int report_menu_entry(MenuReport& report, const MenuLine& line, uint32_t owner, int depth);

// Prints or writes the report as `settings` say (a working copy of the
// configuration): the before and after commands run only around printed
// output, and only printed output ends with a form feed. 1 when it
// cleared the whole screen (the commands ran), else 0.
int run_menu_report(const ConfigRecord& settings);

}  // namespace kv
