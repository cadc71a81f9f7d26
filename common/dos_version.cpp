/*
 * Asks DOS through interrupt 21h; the major number decides first, so 4.0 passes a test for 3.30.
 */
#include "common/dos_version.h"

#include "toolkit/lowlevel/interrupts.h"

namespace kv {

DosVersion dos_version() {
  RegisterBlock r;
  r.ah = 0x30;
  call_interrupt(0x21, r, r);
  return DosVersion{r.al, r.ah};
}

bool dos_at_least(int major, int minor) {
  DosVersion v = dos_version();
  return v.major > major || (v.major == major && v.minor >= minor);
}

}  // namespace kv
