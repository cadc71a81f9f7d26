#pragma once
// The logo before the log-on: a PCX picture chosen to suit the display
// adapter, or a plain text file, on the main display and, when the machine
// has one, on the second. The display codes it leaves tell the screen
// blanking how to switch the picture off and on and `restore_text_display`
// how to go back to text mode.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Logo display codes (0 and above: a PCX logo shown in that display type).
constexpr int LOGO_NOTHING_DONE = -3;
constexpr int LOGO_NO_FILE = -2;
constexpr int LOGO_TEXT = -1;

constexpr std::string_view ANY_DISPLAY_LOGO = "KV_LOGO.PCX";
constexpr std::string_view EGA_LOGO = "LOGO_EGA.PCX";
constexpr std::string_view CGA_LOGO = "LOGO_CGA.PCX";
constexpr std::string_view HERCULES_LOGO = "LOGO_HGC.PCX";
constexpr std::string_view TEXT_LOGO = "LOGO.TXT";

// The palette a picture's colours are read into.
std::array<uint8_t, 768>& logo_palette();

void show_logo(int adapter, int second_adapter, std::string& name, int& state, int& second_state,
               std::string_view directory);
// code: the adapter on entry, the chosen display type (or -1, -2) after.
// 1 when the name buffer's file or KV_LOGO.PCX was taken, else 0.
int choose_logo_file(int& code, std::string& name, std::string_view directory, std::string& path);
// code: the adapter on entry; on success the display type, and name the
// file. The display type, -1 for a text logo, -2 when the file is missing
// or unusable.
int try_logo_file(std::string& path, std::string_view directory, std::string_view file, std::string& name,
                  int& code);
// The display type of a picture, or -1. The logo file is only read.
int get_pcx_display_type(std::string_view path);
// 1 when the adapter can show the display type, else 0.
int is_display_compatible(int adapter, int display_type);
int show_pcx_logo(std::string_view path, std::array<uint8_t, 768>& palette, int display_type);
void show_text_logo(std::string_view path, int code, int& state);
// -1 when the file cannot be opened, else the result of closing it.
int show_text_file(std::string_view path, int row, int foreground, int background);
void restore_text_display(int state, int second_state);
int close_dos_handle(int handle);

// The adapter switch a display type needs on the second display (-1 for
// the text logo too); 0 for none.
int adapter_switch_for(int display_type);

}  // namespace kv
