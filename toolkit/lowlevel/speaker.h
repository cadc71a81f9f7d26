#pragma once
// The PC speaker: tones through timer channel 2, and the two-tone beep with
// which every screen answers a refused key.

namespace kv {

// The timer's input clock, 1234DCh Hz.
constexpr long TIMER_CLOCK_HZ = 1193180;
// Below this the divisor does not fit the timer's 16 bits.
constexpr int LOWEST_TONE_HZ = 19;

// Sounds `frequency` Hz for `ticks` timer ticks (about 55 ms each). A
// frequency below 19 Hz (0 and negative ones too) keeps the speaker silent
// and only waits.
void tone(int frequency, int ticks);

// Programs timer channel 2 with `divisor` and switches the speaker on; 0
// switches it off.
void set_speaker(int divisor);

// 700 Hz and then 600 Hz for a tick each, unless beep is 0, or obey_setting
// is 1 and "beep on error" is off in the configuration. The keyboard
// buffer is emptied in every case, so keys typed ahead of a refused one are
// dropped.
void error_beep(int beep, int obey_setting);
// The same, under the name most screens call.
void sound_error_beep(int beep, int obey_setting);

}  // namespace kv
