/*
 * Chooses by logo code and adapter how the picture goes off and how it comes back. blank_screen
 * and unblank_screen each pick their branch afresh from their arguments, so both calls of a pair
 * need the same codes. The text branch keeps the saved screen and the cursor's scan lines in the
 * shared idle_state(), while the cursor position stays with the caller. The port branches leave
 * display memory alone and so save no picture.
 */
#include "shell/screen_blanking.h"

#include <vector>

#include "shell/cursor_shape.h"
#include "shell/idle_timers.h"
#include "shell/screen_clear.h"
#include "toolkit/lowlevel/bios_data_area.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/cursor.h"
#include "toolkit/lowlevel/mouse_services.h"
#include "toolkit/lowlevel/ports.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_state.h"
#include "toolkit/popup_box.h"

namespace kv {

namespace {

constexpr int MONO_MODE_PORT = 0x3B8;
constexpr int MONO_STATUS_PORT = 0x3BA;
constexpr int COLOUR_MODE_PORT = 0x3D8;
constexpr int COLOUR_STATUS_PORT = 0x3DA;
constexpr int ATTRIBUTE_PORT = 0x3C0;
// The BIOS's copy of the CGA mode-control register.
constexpr uint16_t BDA_CRT_MODE_SETTING = 0x0065;
constexpr int VIDEO_ENABLE = 0x08;
constexpr int PALETTE_SOURCE = 0x20;

// The mode-control register is written as a word, so the byte after it
// (3B9h, light pen on an MDA, unused on a Hercules card) gets 00h.
void write_mono_mode(int value) {
  outp(MONO_MODE_PORT, value);
  outp(MONO_MODE_PORT + 1, 0x00);
}

// Reading either status register resets the attribute controller's
// flip-flop, so the next write is taken as an index.
void write_attribute_index(int value) {
  inp(MONO_STATUS_PORT);
  inp(COLOUR_STATUS_PORT);
  outp(ATTRIBUTE_PORT, value);
}

// The mode port cannot be read back, so the other mode bits come from the BIOS copy, which is
// updated as well for the next call. With 29h stored, switching off writes 21h and switching on
// writes 29h again.
void write_cga_mode(bool on) {
  int mode = bda_byte(BDA_CRT_MODE_SETTING);
  mode = on ? (mode | VIDEO_ENABLE) : (mode & ~VIDEO_ENABLE);
  set_bda_byte(BDA_CRT_MODE_SETTING, mode);
  outp(COLOUR_MODE_PORT, mode);
}

// Code 9 lies between the two ranges because Hercules has its own branch, as have -2 to 1. So 8
// and 10 give true, 22 gives false, and -3 gives true through the last test.
bool is_ega_class(int code) {
  return (code >= 2 && code <= 8) || (code >= 10 && code < LOGO_UNSWITCHED) || code < LOGO_PENDING;
}

}  // namespace

void mono_display_off() { write_mono_mode(0x00); }
void mono_display_on() { write_mono_mode(VIDEO_ENABLE); }
void ega_display_off() { write_attribute_index(0x00); }
void ega_display_on() { write_attribute_index(PALETTE_SOURCE); }
void cga_display_off() { write_cga_mode(false); }
void cga_display_on() { write_cga_mode(true); }
void herc_graphics_display_off() { outp(MONO_MODE_PORT, 0x02); }
// 0Ah is the enable bit 08h on top of the 02h written in both states, which keeps the card in
// graphics mode.
void herc_graphics_display_on() { outp(MONO_MODE_PORT, 0x0A); }

void save_cursor_shape() {
  IdleState& s = idle_state();
  get_cursor_shape(s.cursor_start, s.cursor_end);
}

void restore_cursor_shape() {
  const IdleState& s = idle_state();
  set_cursor_shape(s.cursor_start, s.cursor_end);
}

void blank_screen(const InputEvent& event, uint8_t& screen_on, int& cursor_col, int& cursor_row,
                  int logo_code, int adapter) {
  const bool cga = adapter == ADAPTER_CGA;
  if (logo_code == LOGO_TEXT_MODE) {
    const bool mouse = (event.flags & INPUT_MOUSE) != 0;
    // The pointer is hidden before the save, or it could be stored as part of the screen.
    if (mouse) hide_mouse_cursor();
    get_cursor_position(cursor_col, cursor_row);
    save_cursor_shape();
    IdleState& s = idle_state();
    // An empty buffer marks a failed save, and unblank_screen then skips the restore instead of
    // copying back an incomplete picture.
    if (save_rect(0, 0, 24, 79, s.saved_screen) != 0) s.saved_screen.clear();
    clear_screen_plain(7, 0);
    set_border_colour(0);
    set_cursor_position(0, 0);
    show_cursor();
  } else if (logo_code == LOGO_PENDING) {
    if (cga) cga_display_off(); else mono_display_off();
  } else if (logo_code == 0 || logo_code == 1) {
    if (cga) cga_display_off(); else ega_display_off();
  } else if (logo_code == LOGO_HERCULES) {
    herc_graphics_display_off();
  } else if (is_ega_class(logo_code)) {
    ega_display_off();
  }
  screen_on = 0;
}

int unblank_screen(const InputEvent& event, uint8_t screen_on, int cursor_col, int cursor_row,
                   int logo_code, int adapter) {
  // A picture that is already on is left alone; going further would put an old saved screen over
  // the current one.
  if (screen_on != 0) return 0;
  const bool cga = adapter == ADAPTER_CGA;
  if (logo_code == LOGO_TEXT_MODE) {
    hide_cursor();
    const IdleState& s = idle_state();
    if (!s.saved_screen.empty()) restore_rect(0, 0, 24, 79, s.saved_screen);
    set_border_colour(config().colours.screen_border_colour);
    if (event.flags & INPUT_MOUSE) show_mouse_cursor();
    set_cursor_position(cursor_col, cursor_row);
    restore_cursor_shape();
  } else if (logo_code == LOGO_PENDING) {
    if (cga) cga_display_on(); else mono_display_on();
  } else if (logo_code == 0 || logo_code == 1) {
    if (cga) cga_display_on(); else ega_display_on();
  } else if (logo_code == LOGO_HERCULES) {
    herc_graphics_display_on();
  } else if (is_ega_class(logo_code)) {
    ega_display_on();
  }
  return 1;
}

}  // namespace kv
