#pragma once
// The DOS critical-error handler of the programs of the system. It never
// asks Abort, Retry, Ignore: the failing DOS call returns to the program as
// failed, and the routines that touch drives test readiness first and
// report their own messages. No message comes from here.

#include <cstdint>

#include "toolkit/lowlevel/far_memory.h"

namespace kv {

// The error value the failing call returns with for what DOS reports: the
// device code (bit 15 clear for a disk error), the error code and the
// device header. -1 (FFFFh) for a disk error, 0 for any other device.
int critical_error_handler(uint16_t device_code, uint16_t error_code, FarAddress device_header);

// Makes it the program's critical-error handler (the int 24h vector); the
// first thing a program's main routine does, before `startup`.
void install_critical_error_handler();

}  // namespace kv
