#pragma once
// Switching the picture off and on while the machine stands idle: in text
// mode by saving the screen and clearing it, while a graphic logo is shown
// by switching the adapter's video signal off through its ports (a
// graphics screen is too large to save, and the picture must stay intact).

#include <cstdint>

#include "toolkit/input_event.h"

namespace kv {

// The logo display code of a screen in text mode, and of a logo that was
// switched off through the mode-control port before the text screen came.
constexpr int LOGO_TEXT_MODE = -1;
constexpr int LOGO_PENDING = -2;
// Codes from here up are not switched by the blanking.
constexpr int LOGO_UNSWITCHED = 22;
// The kit display type of a Hercules graphics screen.
constexpr int LOGO_HERCULES = 9;

// The port routines. Each writes only the registers named.
void mono_display_off();          // 3B8h: video off, text
void mono_display_on();           // 3B8h: video on, text
void ega_display_off();           // attribute controller: palette address source off
void ega_display_on();            // palette address source on
void cga_display_off();           // 3D8h and its BIOS copy at 0040:0065: bit 3 off
void cga_display_on();            // bit 3 on
void herc_graphics_display_off();  // 3B8h: graphics page 0, video off
void herc_graphics_display_on();   // 3B8h: graphics page 0, video on

// The cursor's scan lines of the shown page, kept while the screen is
// blanked.
void save_cursor_shape();
void restore_cursor_shape();

// Blanks the screen by the logo display code (LOGO_TEXT_MODE for the
// usual text screen) and the main adapter's `DisplayAdapter` code; the
// cursor position is kept in the holders; `screen_on` becomes 0.
void blank_screen(const InputEvent& event, uint8_t& screen_on, int& cursor_col, int& cursor_row,
                  int logo_code, int adapter);
// Switches the picture on again: 0 when it was not blanked, 1 after
// switching it on (the caller sets `screen_on`).
int unblank_screen(const InputEvent& event, uint8_t screen_on, int cursor_col, int cursor_row,
                   int logo_code, int adapter);

}  // namespace kv
