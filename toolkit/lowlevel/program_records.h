#pragma once
// The configuration record and the user record the running program works
// with. The program frame loads them at start-up and saves them at exit;
// the toolkit reads them (the colours, the display switches and options,
// the exit colours). Both start all zero.

#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

ConfigRecord& config();
UserRecord& user();

// Both records back to all zero, as at program start (for tests).
void reset_program_records();

}  // namespace kv
