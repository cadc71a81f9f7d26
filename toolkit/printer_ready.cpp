#include "toolkit/printer_ready.h"

#include "toolkit/date_time.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/speaker.h"
#include "toolkit/message_box.h"

namespace kv {

namespace {

constexpr int LPT1 = 0;
constexpr int PATIENCE_SECONDS = 2;

int current_second() {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  get_dos_time(hour, minute, second, hundredths);
  return second;
}

}  // namespace

int printer_ready() {
  for (;;) {
    int status = printer_status(LPT1);
    if (status == PRINTER_READY_STATUS || (config().display_options & DISPLAY_OPTION_PRINT) != 0) return 0;
    // Every change of the status starts the two seconds again.
    int since = current_second();
    for (;;) {
      release_time_slice();
      const int now = printer_status(LPT1);
      if (now == PRINTER_READY_STATUS) return 0;
      const int second = current_second();
      if (now != status) {
        status = now;
        since = second;
      } else if ((second - since + 60) % 60 >= PATIENCE_SECONDS) {
        break;
      }
    }
    error_beep(1, 1);
    if (message_box(PRINTER_ERROR_QUESTION, MB_YES_NO, 0, 0, 0, nullptr) != 'Y') return -5;
  }
}

}  // namespace kv
