/*
 * Turns a result number into its message and shows it with a beep, doing nothing for a result that
 * has no text.
 */
#include "usage/report_results.h"

#include <array>

#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

// Result n has its text at index n - 1, so the order must follow the REPORT_ constants: 7 finds
// "No Record Found To Print".
constexpr std::array<std::string_view, 10> MESSAGES = {
    "No Records Were Found That\nMatched Selection Criteria.",
    "Not Enough Memory In Computer\nTo Perform Deletion Process.",
    "Could Not Open Output File",
    "Could Not Open Input File",
    "Invalid Date Range",
    "Insufficient Disk Space.",
    "No Record Found To Print",
    "Can Not Open Sort File",
    "Error on Write",
    "Printer Error",
};

}  // namespace

std::string_view report_result_message(int result) {
  // Done, cancelled and already shown are all below 1 and give an empty text.
  if (result < 1 || result > static_cast<int>(MESSAGES.size())) return {};
  return MESSAGES[static_cast<size_t>(result - 1)];
}

void show_report_result(int result) {
  const std::string_view text = report_result_message(result);
  if (text.empty()) return;
  error_beep(1, 1);
  message_box(text, MB_OK, 0, 0, 0, nullptr);
}

}  // namespace kv
