/*
 * Polls the printer in two nested loops: the inner one ends with a ready status or one unchanged
 * for too long, and the outer one then asks the user and, on "Y", starts the wait afresh.
 */
#include "toolkit/printer_ready.h"

#include "toolkit/date_time.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr int LPT1 = 0;

// Gives only the second within the minute, 0 to 59, so differences are taken modulo 60: from 59 to
// 1 is (1 - 59 + 60) % 60 = 2.
int dos_seconds() {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  get_dos_time(hour, minute, second, hundredths);
  return second;
}

bool ready(int status) {
  return status == PRINTER_READY_STATUS || (config().display_options & DISPLAY_OPTION_PRINT) != 0;
}

}  // namespace

int printer_ready() {
  for (;;) {
    int status = printer_status(LPT1);
    if (ready(status)) return 0;
    // Each change of the status starts the wait again: a printer coming
    // on line passes through several.
    int since = dos_seconds();
    for (;;) {
      release_time_slice();
      const int now_status = printer_status(LPT1);
      if (ready(now_status)) return 0;
      const int now = dos_seconds();
      if (now_status != status) {
        status = now_status;
        since = now;
      } else if ((now - since + 60) % 60 >= PRINTER_WAIT_SECONDS) {
        break;
      }
    }
    error_beep(1, 1);
    if (message_box(PRINTER_ERROR_QUESTION, MB_YES_NO, 1, 0, 0, nullptr) != 'Y') return PRINTER_GIVEN_UP;
  }
}

}  // namespace kv
