#pragma once
// The NUM, CAPS and INS indicators on the top screen row, kept up to date
// by every poll while a screen watches them (`lock_indicators` of the
// toolkit input state).

namespace kv {

// Redraws the indicators whose lock changed since they were last drawn;
// the cursor stays where it was.
void show_lock_indicators();

}  // namespace kv
