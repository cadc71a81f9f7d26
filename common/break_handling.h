#pragma once
// Ctrl-Break and Ctrl-C while a program of the system runs. Start-up
// disables both, shutdown restores them in `break_restore_mode`. On DOS the
// shell disabled Ctrl-Break by patching the routine the int 1Bh vector
// points to; here the vector points at a handler of the program's own
// instead, and the machine's session tells what runs next: a program that
// ends with that handler still in the vector (the hand-over of
// BREAK_MODE_RESTORE_CTRL_C) has the command interpreter start the next
// commands with the interrupt key ignored. Every other way out of the
// program restores the break.

#include <cstdint>

#include "common/frame_state.h"
#include "platform/registers.h"

namespace kv {

// BREAK_MODE_DISABLE: keep the vectors 1Bh and 23h, take the first two
// bytes of the Ctrl-Break routine once per run (when `saved_break_word` is
// still 0), point 1Bh at a handler that does nothing and 23h at
// `ignore_ctrl_c`, switch the DOS BREAK flag off (remembering it was on).
// BREAK_MODE_RESTORE: both vectors back, the DOS BREAK flag back on when it
// was on. BREAK_MODE_RESTORE_CTRL_C: only the Ctrl-C vector back; Ctrl-Break
// stays disabled and the DOS BREAK flag off.
// 0, or -1 with nothing changed when the request does not fit the state
// (disable while disabled, restore while restored); other modes do nothing
// and give 0.
int set_break_handling(int mode);

// The mode shutdown restores with: BREAK_MODE_RESTORE unless the shell
// launches an application with Ctrl-Break disabled.
void set_break_restore_mode(int mode);
int break_restore_mode();

// 1 while the system's own handling is in place, 0 while disabled.
int break_state();

// `saved_break_word`: the bytes handed on to the next start in the user
// record, and the preset of a start that got them.
uint16_t get_break_byte();
void set_break_byte(uint16_t saved_break_word);

// The Ctrl-C (int 23h) handler while the break is disabled: empties the
// keyboard type-ahead buffer and returns with every register as it was,
// so the key press is lost and the program goes on.
void ignore_ctrl_c(pc::Registers& registers);

// The DOS BREAK flag (function 33h): remembered and switched off; switched
// on again when it was on, and forgotten.
void save_dos_break_flag();
void restore_dos_break_flag();

}  // namespace kv
