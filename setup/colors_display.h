#pragma once
// The Colors & Display screen of the Program Configuration screen (F2):
// the colours of the menu screens, the menu border, the time-of-day
// greeting, the selection mode and the time and date formats, with a
// preview of a menu screen in what is being chosen. The screen itself is
// drawn in the display's default colours meanwhile.

#include <cstdint>
#include <string_view>

#include "setup/display_preview.h"
#include "toolkit/input_event.h"
#include "toolkit/lowlevel/config_record.h"

namespace kv {

constexpr std::string_view COLOURS_TITLE = "C O L O R S   &   D I S P L A Y";
constexpr int COLOURS_HELP_PAGE = 47;

// Edits a copy of `caller` (the state last saved). Accepted settings go
// into `caller`, `working` (the Program Configuration working copy) and
// `in_memory` (whose colours the screens draw with) and set `changed`.
// Returns Esc (nothing to keep), "N" (changes dropped), "Y" (accepted) or
// F10 (accepted; the caller saves and ends).
uint16_t edit_colors_display(ConfigRecord& in_memory, ConfigRecord& caller, ConfigRecord& working,
                             std::string_view title_name, PreviewBox& preview, bool& changed);

// One changed field of the current form (item `changed_item`) into
// `edited`, with the preview parts it affects repainted. A colour that
// would vanish against what it is drawn on is stepped past. `first_field`
// is the form's (the label base when the bar rows come back); the two
// flags are the screen's: the bar colour rows are hidden, and "Highlight
// Bar" was just chosen.
void apply_display_change(InputEvent& event, int changed_item, ConfigRecord& edited, const ConfigRecord& caller,
                          const PreviewBox& preview, int first_field, int bar_item, int bar_text_item,
                          bool& bar_items_hidden, bool& bar_just_chosen);

// Takes the Time and Date items of the current form into `edited` (a
// style the user did not change stays as the record had it), then 1 when
// `edited` differs from `caller` in any byte, else 0.
int display_settings_changed(ConfigRecord& edited, const ConfigRecord& caller);

// The colours, the display switches of this screen (greeting, border,
// time, mnemonics, highlight bar, date; the target keeps its others), the
// date and time styles and the function-key word, from `source` to
// `target`.
void copy_display_settings(const ConfigRecord& source, ConfigRecord& target);

// The `display_flags` bits this screen sets.
constexpr uint16_t DISPLAY_SCREEN_BITS = 0x0157;

}  // namespace kv
