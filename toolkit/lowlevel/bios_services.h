#pragma once
// Small wrappers of BIOS services: the equipment word and memory size, the
// printer status, the border colour, and the keyboard buffer.

namespace kv {

// Reads the conventional memory size (int 12h) and the equipment word
// (int 11h) into the outputs. They are in/out: for an initial video mode
// of 00b (an adapter with its own BIOS, such as EGA or VGA) `initial_video`
// keeps the value the caller put in, so callers initialise every output.
// initial_video: 0 = 80x25 monochrome, 1 = 80x25 colour, 2 = 40x25 colour.
void read_equipment_list(int& printers, int& game_port, int& serial_ports, int& diskettes,
                         int& initial_video, int& memory_kb);

// 1 when the equipment word names 80x25 monochrome as the initial video
// mode, else 0 (an adapter with its own BIOS counts as not monochrome).
int is_initial_mode_mono();

// The status byte of LPT1..LPT3 (port 0..2): 80h not busy, 40h acknowledge,
// 20h out of paper, 10h selected, 08h I/O error, 01h time-out. -1 for
// another port, without asking the BIOS.
int printer_status(int port);

// Sets the screen border (overscan) colour 0..15; 0, or -1 for another
// colour, without asking the BIOS.
int set_border_colour(int colour);

// 1 when a key waits in the BIOS keyboard buffer, else 0.
int test_key_waiting();

// Reads and drops every waiting key; 0.
int flush_keyboard();

}  // namespace kv
