#include "usage/run_report.h"

#include <string_view>

#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr std::string_view NO_REPORTS = "Usage Reports Are Not Available\nIn This Build.";
constexpr std::string_view NO_DELETION = "Deleting Usage Records Is Not\nAvailable In This Build.";

}  // namespace

int run_report(int print, int, ScrollList&) {
  error_beep(1, 1);
  message_box(print ? NO_REPORTS : NO_DELETION, MB_OK, 0, 0, 0, nullptr);
  return REPORT_SHOWN_MESSAGE;
}

}  // namespace kv
