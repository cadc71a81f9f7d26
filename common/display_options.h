#pragma once
// The display options of the command line ("/FAST", "/BIOS", "/SNOW",
// "/SCROLL", "/ARROW", "/COLOR", "/PRINT"), kept per user in the
// `display_options` word of the configuration record so that they persist,
// and the "/S" option that brings the shell back to a sub-menu.

#include <cstdint>
#include <span>
#include <string_view>

#include "common/menu_path.h"
#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

// What an option word does to `display_options`.
enum class DisplayOptionEffect : uint8_t { Set, Toggle, KeepOnly };

struct DisplayOptionWord {
  std::string_view word;
  uint16_t bits;
  DisplayOptionEffect effect;
};

inline constexpr DisplayOptionWord DISPLAY_OPTION_WORDS[] = {
    {"/SNOW", DISPLAY_OPTION_SNOW, DisplayOptionEffect::Set},
    {"/BIOS", DISPLAY_OPTION_BIOS, DisplayOptionEffect::Set},
    {"/SCROLL", DISPLAY_OPTION_SCROLL, DisplayOptionEffect::Toggle},
    {"/ARROW", DISPLAY_OPTION_ARROW, DisplayOptionEffect::Toggle},
    {"/COLOR", DISPLAY_OPTION_COLOR, DisplayOptionEffect::Toggle},
    {"/PRINT", DISPLAY_OPTION_PRINT, DisplayOptionEffect::Toggle},
    // /SNOW, /BIOS, /COLOR and /PRINT off; /SCROLL and /ARROW as they are.
    {"/FAST", DISPLAY_OPTIONS_KEPT_BY_FAST, DisplayOptionEffect::KeepOnly},
};

// Applies `argument` to `options` when it is one of the words, compared
// whole and ignoring case (/bios is "/BIOS", /BIOSX is nothing). True when
// it was.
bool apply_display_option(std::string_view argument, uint16_t& options);

// The arguments after the program name applied in their order; true when
// at least one was a display option.
bool apply_display_options(int argc, const char* const* argv, uint16_t& options);

// An argument that begins with "/S" (any case) and is no display option:
// the return to a menu level.
bool is_menu_level_option(std::string_view argument);

// The options part of start-up, and the "/S" part: the depth of the menu
// path becomes 0 (for the shell the first entry is cleared to the main
// menu: page key 0, position 0, selection -1); `config` is read from
// MENU.CNF for the user's number (the defaults when that fails); the
// arguments are applied; when at least one display option was given the
// new word is stored and the record written back. A "/S" argument reads
// the menu path back from the level file, within the capacity of
// `menu_path`.
void parse_display_options(int argc, const char* const* argv, int shell, std::span<MenuPathEntry> menu_path,
                           const UserRecord& user, ConfigRecord& config);

// A first start ("KVSHELL /BIOS" at the prompt) ends before the options
// are read; this keeps them in MENU.CNF (in the current directory) for the
// start that follows from MAIN.BAT. Writes nothing without a display
// option, nor into a MENU.CNF it cannot read (the start that follows sets
// that one aside and tells the user).
void keep_first_start_display_options(int argc, const char* const* argv, uint16_t user_number);

}  // namespace kv
