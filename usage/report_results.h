#pragma once
// The results of a report or a deletion, and the messages run_report
// shows for them.

#include <string_view>

namespace kv {

constexpr int REPORT_DONE = 0;
// Cancelled with Esc (or No to "Continue Report?"): nothing is shown.
constexpr int REPORT_CANCELLED = -5;
// A message of its own has been shown.
constexpr int REPORT_SHOWN_MESSAGE = -1;
constexpr int REPORT_NO_RECORDS = 1;
constexpr int REPORT_NO_MEMORY = 2;
constexpr int REPORT_NO_OUTPUT_FILE = 3;
constexpr int REPORT_NO_INPUT_FILE = 4;
// The criteria screen puts the cursor on the start date after this one.
constexpr int REPORT_INVALID_DATE_RANGE = 5;
constexpr int REPORT_DISK_FULL = 6;
constexpr int REPORT_NOTHING_TO_PRINT = 7;
constexpr int REPORT_NO_SORT_FILE = 8;
constexpr int REPORT_WRITE_ERROR = 9;
constexpr int REPORT_PRINTER_ERROR = 10;

// The message of a positive result; empty for any other.
std::string_view report_result_message(int result);

// An error beep and the result's message in an MB_OK box, for a positive
// result with a message; nothing for any other.
void show_report_result(int result);

}  // namespace kv
