#pragma once
// The form of the Program Configuration screen and of the Colors & Display
// screen (both built by `build_config_form`), how either screen is drawn,
// and how the fields of the Program Configuration form reach the records.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "setup/display_preview.h"
#include "toolkit/form_item.h"
#include "toolkit/lowlevel/config_record.h"

namespace kv {

// `build_config_form` modes.
constexpr int CONFIG_FORM_CONFIGURATION = 0;
constexpr int CONFIG_FORM_COLOURS = 1;

// Item codes of the Program Configuration fields.
constexpr uint16_t CODE_MENU_TITLE_1 = 0xF100;
constexpr uint16_t CODE_MENU_TITLE_2 = 0xF000;
constexpr uint16_t CODE_MENU_GREETING = 0xEF00;
constexpr uint16_t CODE_EXIT_COMMAND = 0xEC00;
constexpr uint16_t CODE_LOG_OFF_COMMAND = 0x7700;
constexpr uint16_t CODE_DETECTION = 0xEB00;
constexpr uint16_t CODE_ERROR_BEEP = 0xEA00;
constexpr uint16_t CODE_BLANKING_TIME = 0xE900;
constexpr uint16_t CODE_AUTO_LOG_OFF_TIME = 0xE800;
constexpr uint16_t CODE_OPENING_LOGO = 0xDC00;
constexpr uint16_t CODE_USAGE_TRACKING = 0xE700;
constexpr uint16_t CODE_USER_LOG_ON = 0xE600;
constexpr uint16_t CODE_PROJECT_LOG_ON = 0xE500;

// Item codes of the Colors & Display fields.
constexpr uint16_t CODE_TITLES_COLOUR = 0xFF00;
constexpr uint16_t CODE_SELECTIONS_COLOUR = 0xFE00;
constexpr uint16_t CODE_BORDERS_COLOUR = 0xFD00;
constexpr uint16_t CODE_BACKGROUND_COLOUR = 0xF900;
constexpr uint16_t CODE_SCREEN_BORDER_COLOUR = 0xF800;
constexpr uint16_t CODE_BAR_COLOUR = 0xFC00;
constexpr uint16_t CODE_BAR_TEXT_COLOUR = 0xFB00;
constexpr uint16_t CODE_MENU_BORDER = 0xF600;
constexpr uint16_t CODE_GREETING = 0xF500;
constexpr uint16_t CODE_SELECTION_MODE = 0xF400;
constexpr uint16_t CODE_TIME_FORMAT = 0xF300;
constexpr uint16_t CODE_DATE_FORMAT = 0xF200;

// The five text fields of the Program Configuration form, in form order.
constexpr int CONFIG_TEXT_FIELDS = 5;
// The field of the record that text item `index` (0-4) edits.
std::span<char> config_text_field(ConfigRecord& record, int index);
std::span<const char> config_text_field(const ConfigRecord& record, int index);

// The labels of the fields, in form order: with or without the "Usage
// Tracking" row, and those of the Colors & Display screen.
std::vector<std::string_view> config_labels(bool usage_tracking);
std::vector<std::string_view> colours_labels();

// Builds `form` as the current form for the Program Configuration screen
// (mode configuration, from the working copy `record`) or the Colors &
// Display screen (mode colours, from the edited record) and sets its first
// and last fields. `first_legend` gets the index of the first legend entry
// after the standard ones; in configuration mode `f3_index` gets the item of
// F3 (F4 is the next), which stands in the legend only while its names are
// validated. The "Usage Tracking" row is built only with KVUSAGE installed.
void build_config_form(Form& form, int& first_legend, const ConfigRecord& record, int mode, int& f3_index);

// Whether the form built for the configuration has the "Usage Tracking" row.
bool config_form_has_usage_row();

// Draws the screen of the current form: the frame with the title on row 2,
// the legend on row 22, the labelled rows in the running colours, and,
// unless `without_preview`, the preview of `record` in `preview`, which is
// set to COLOURS_PREVIEW_BOX.
void draw_config_screen(std::string_view title, int first_legend, std::span<const std::string_view> labels,
                        ConfigRecord& record, PreviewBox& preview, bool without_preview);

// The legend of the current form laid out again on row 22, the standard
// entries as its right-hand group.
void layout_config_legend(int first_legend);

// Compare mode (`copy` false): 0 when the text items hold the texts of
// `target` and `target` and `source` are equal in every byte, else 1.
// Copy mode: when they are different records, the switches, the two
// delays and the passwords that differ go from `source` to `target`; then
// the text items' texts go into `target`.
int sync_config_fields(ConfigRecord& target, const ConfigRecord& source, bool copy);

}  // namespace kv
