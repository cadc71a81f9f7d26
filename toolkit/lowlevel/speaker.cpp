/*
 * Drives the speaker through timer channel 2 and waits by polling the BIOS tick counter. A tone
 * ends by switching the speaker off, and the error beep plays two of them before it empties the
 * keyboard buffer.
 */
#include "toolkit/lowlevel/speaker.h"

#include "toolkit/date_time.h"
#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/interrupts.h"
#include "toolkit/lowlevel/ports.h"
#include "toolkit/lowlevel/program_records.h"

namespace kv {

namespace {

constexpr int TIMER_CHANNEL_2 = 0x42;
constexpr int TIMER_COMMAND = 0x43;
constexpr int SPEAKER_GATE = 0x61;
constexpr int SPEAKER_BITS = 0x03;  // bit 0 timer gate, bit 1 speaker data
// Channel 2, low byte then high byte, square wave.
constexpr int CHANNEL_2_SQUARE_WAVE = 0xB6;

constexpr int BEEP_HIGH_HZ = 700;
constexpr int BEEP_LOW_HZ = 600;

// Counts changes of the tick word, so the reset at midnight is one more change. The first change
// may come at once, which makes a wait of one tick last anything up to 55 ms.
void wait_ticks(int ticks) {
  uint16_t last = bda_word(BDA_TICKS);
  for (int changes = 0; changes < ticks;) {
    release_time_slice();
    const uint16_t now = bda_word(BDA_TICKS);
    if (now != last) {
      last = now;
      ++changes;
    }
  }
}

void wait_hundredths_change() {
  int hour = 0, minute = 0, second = 0, start = 0;
  get_dos_time(hour, minute, second, start);
  int now = start;
  while (now == start) get_dos_time(hour, minute, second, now);
}

}  // namespace

void set_speaker(int divisor) {
  // The gate is closed first, and the port's other bits are kept. For 700 Hz the divisor 1193180 /
  // 700 = 1704 (6A8h) goes out as A8h, then 06h.
  outp(SPEAKER_GATE, inp(SPEAKER_GATE) & ~SPEAKER_BITS);
  outp(TIMER_COMMAND, CHANNEL_2_SQUARE_WAVE);
  if (divisor == 0) return;
  outp(TIMER_CHANNEL_2, divisor & 0xFF);
  outp(TIMER_CHANNEL_2, (divisor >> 8) & 0xFF);
  outp(SPEAKER_GATE, inp(SPEAKER_GATE) | SPEAKER_BITS);
}

void tone(int frequency, int ticks) {
  // 19 Hz gives 62798, which fits 16 bits; 18 Hz would give 66287.
  if (frequency >= LOWEST_TONE_HZ) set_speaker(static_cast<int>(TIMER_CLOCK_HZ / frequency));
  if (ticks > 0) wait_ticks(ticks);
  set_speaker(0);
}

void error_beep(int beep, int obey_setting) {
  const bool allowed = !obey_setting || (config().display_flags & DISPLAY_ERROR_BEEP) != 0;
  if (beep && allowed) {
    tone(BEEP_HIGH_HZ, 1);
    wait_hundredths_change();
    tone(BEEP_LOW_HZ, 1);
  }
  flush_keyboard();
}

void sound_error_beep(int beep, int obey_setting) { error_beep(beep, obey_setting); }

}  // namespace kv
