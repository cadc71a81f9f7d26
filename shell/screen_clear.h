#pragma once
// The plain screen clear of KVSHELL's screen frame, its screen blanking and
// its text logo.

namespace kv {

// Clears the displayed page in the attribute background * 16 + foreground.
// On the direct video path it stores one page of blanks from the displayed
// page's address; on the retrace and BIOS paths it scrolls the whole
// screen clear with BIOS video function 06h. Unlike clear_screen it never
// switches bright backgrounds back on afterwards.
void clear_screen_plain(int foreground, int background);

}  // namespace kv
