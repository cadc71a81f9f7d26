#pragma once
// The choice lists of the configuration screens, and how each choice
// stands for bits and bytes of the ConfigRecord: the delays, the
// file-integrity levels, the log-on rules, the selection modes, the colour
// names and the time and date formats.

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// "Off", "  1" .. " 15", " 20", " 25", " 30", " 45": the index is what
// `blanking_time` and `auto_log_off_time` hold.
const std::vector<std::string>& delay_choices();
constexpr int DELAY_CHOICE_COUNT = 20;

const std::vector<std::string>& off_on_choices();
const std::vector<std::string>& detection_choices();
const std::vector<std::string>& log_on_choices();
const std::vector<std::string>& colour_names();
constexpr int COLOUR_COUNT = 16;
const std::vector<std::string>& selection_mode_choices();
const std::vector<std::string>& time_choices();

// The 13 date choices: the fixed ones, and today's date in the styles of
// entries 0-3 and 6-9 filled in (`fill_date_format_choices`).
std::vector<std::string> date_format_choices();
void fill_date_format_choices(std::vector<std::string>& choices);
constexpr int DATE_CHOICE_COUNT = 13;
constexpr int TIME_CHOICE_COUNT = 5;

// A value of a record shown in a list of `count` entries: a value the list
// does not hold (a damaged record) is shown as the nearest entry.
int clamped_choice(int value, int count);

// The file-integrity level 0-3 of `detection_flags`: 0 unless bits 01h and
// 02h are both set; then 1, 2 with 04h, 3 with 04h and 08h.
int detection_choice(uint16_t detection_flags);
// The flags with the low four bits of level `choice` (0, 03h, 07h, 0Fh);
// the upper bits stay.
uint16_t with_detection_choice(uint16_t detection_flags, int choice);

// The three bits of one log-on rule in `log_on_flags`.
struct LogOnBits {
  uint16_t required;
  uint16_t shown;
  uint16_t validated;
};
constexpr LogOnBits USER_NAME_LOG_ON{0x0002, 0x0010, 0x0080};
constexpr LogOnBits PROJECT_ID_LOG_ON{0x0004, 0x0020, 0x0100};

// "Not Required" 0, "Validate ON,  Display ON" 1, "Validate ON,  Display
// OFF" 2, "Validate OFF, Display ON" 3. A required bit alone reads as 0.
int log_on_choice(uint16_t log_on_flags, const LogOnBits& bits);
uint16_t with_log_on_choice(uint16_t log_on_flags, const LogOnBits& bits, int choice);
// Choices 1 and 2 check the names against the list: the editor's key is
// offered.
bool log_on_choice_validates(int choice);

// 0 "No Highlight Bar", 1 "Highlight Bar", 2 "Mnemonics".
constexpr int SELECTION_NO_BAR = 0;
constexpr int SELECTION_BAR = 1;
constexpr int SELECTION_MNEMONICS = 2;
int selection_mode(uint16_t display_flags);

}  // namespace kv
