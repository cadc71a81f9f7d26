/*
 * Supplies the texts the setup forms offer and converts between a list index and the bits a record
 * stores. The fixed lists are built on first use and handed out by reference, while the date list
 * is made per call because its samples show the current day. Where flags hold a choice, a reader
 * turns them into an index and, for detection and log-on rules, a writer puts an index back
 * without disturbing unrelated bits. List order is part of this contract, so moving an entry
 * changes what an index means.
 */
#include "setup/config_choices.h"

#include <algorithm>

#include "toolkit/date_time.h"
#include "toolkit/lowlevel/config_record.h"

namespace kv {

namespace {

constexpr uint16_t DETECTION_BOTH_LOW_BITS = 0x0003;

// Pads each number to three characters so the digits line up: 5 becomes two spaces and "5". Index
// and minutes agree up to 15 only; index 16 is 20 minutes and index 19 is 45.
std::vector<std::string> make_delay_choices() {
  std::vector<std::string> out{"Off"};
  for (int minutes : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 25, 30, 45}) {
    std::string text = std::to_string(minutes);
    out.push_back(std::string(3 - text.size(), ' ') + text);
  }
  return out;
}

}  // namespace

const std::vector<std::string>& delay_choices() {
  static const std::vector<std::string> list = make_delay_choices();
  return list;
}

const std::vector<std::string>& off_on_choices() {
  static const std::vector<std::string> list{"Off", "On"};
  return list;
}

const std::vector<std::string>& detection_choices() {
  static const std::vector<std::string> list{"Off", "Level 1", "Level 2", "Level 3"};
  return list;
}

const std::vector<std::string>& log_on_choices() {
  static const std::vector<std::string> list{"Not Required", "Validate ON,  Display ON",
                                             "Validate ON,  Display OFF", "Validate OFF, Display ON"};
  return list;
}

const std::vector<std::string>& colour_names() {
  static const std::vector<std::string> list{"Black",    "Blue",     "Green",   "Cyan",
                                             "Red",      "Magenta",  "Brown",   "White",
                                             "Gray",     "Lt Blue",  "Lt Green", "Lt Cyan",
                                             "Lt Red",   "Lt Magenta", "Yellow", "Hi White"};
  return list;
}

const std::vector<std::string>& selection_mode_choices() {
  static const std::vector<std::string> list{"No Highlight Bar", "Highlight Bar", "Mnemonics"};
  return list;
}

const std::vector<std::string>& time_choices() {
  static const std::vector<std::string> list{"HH:MM:SS am/pm", "HH:MM am/pm", "HH:MM:SS (24 Hour)",
                                             "HH:MM (24 Hour)", "Not Displayed"};
  return list;
}

std::vector<std::string> date_format_choices() {
  std::vector<std::string> out{"", "", "", "", "MM/DD/YY", "MM-DD-YY", "", "", "", "",
                               "DD/MM/YY", "DD-MM-YY", "Not Displayed"};
  fill_date_format_choices(out);
  return out;
}

// Growing a short list first keeps the indexed writes in range. Entries 4, 5 and 10 to 12 are left
// as the caller had them.
void fill_date_format_choices(std::vector<std::string>& choices) {
  if (choices.size() < static_cast<size_t>(DATE_CHOICE_COUNT)) choices.resize(DATE_CHOICE_COUNT);
  for (int entry : {0, 1, 2, 3, 6, 7, 8, 9}) {
    std::string text;
    format_today(text, date_style_for_choice(entry));
    choices[static_cast<size_t>(entry)] = text;
  }
}

// The inner max keeps the upper bound at 0 when count is 0, as std::clamp needs ordered bounds.
// With count 16, 200 gives 15 and -1 gives 0.
int clamped_choice(int value, int count) { return std::clamp(value, 0, std::max(count - 1, 0)); }

// The bits are tested from the lowest level up, so 08h without 04h has no effect: 0Bh reads as
// level 1.
int detection_choice(uint16_t detection_flags) {
  if ((detection_flags & DETECTION_BOTH_LOW_BITS) != DETECTION_BOTH_LOW_BITS) return 0;
  if (!(detection_flags & DETECTION_FIRST_BLOCK)) return 1;
  return (detection_flags & DETECTION_ALL_BLOCKS) ? 3 : 2;
}

uint16_t with_detection_choice(uint16_t detection_flags, int choice) {
  static constexpr uint16_t LEVELS[] = {DETECTION_OFF, DETECTION_LEVEL_1, DETECTION_LEVEL_2,
                                        DETECTION_LEVEL_3};
  // Clamping keeps the table index valid, so a choice of 9 is stored as level 3.
  const uint16_t level = LEVELS[clamped_choice(choice, 4)];
  return static_cast<uint16_t>((detection_flags & ~DETECTION_LEVEL_MASK) | level);
}

int log_on_choice(uint16_t log_on_flags, const LogOnBits& bits) {
  if (!(log_on_flags & bits.required)) return 0;
  const bool shown = (log_on_flags & bits.shown) != 0;
  const bool validated = (log_on_flags & bits.validated) != 0;
  if (shown && validated) return 1;
  if (validated) return 2;
  if (shown) return 3;
  return 0;
}

// Clears the rule's three bits before setting the new ones, so no old bit survives. For the user
// name rule, 0036h with choice 2 becomes 00A6h: 0024h belongs to the project rule and stays, 0082h
// is new. Choice 0 or an unknown one leaves all three clear.
uint16_t with_log_on_choice(uint16_t log_on_flags, const LogOnBits& bits, int choice) {
  const uint16_t all = bits.required | bits.shown | bits.validated;
  uint16_t set = 0;
  switch (choice) {
    case 1: set = all; break;
    case 2: set = bits.required | bits.validated; break;
    case 3: set = bits.required | bits.shown; break;
    default: break;
  }
  return static_cast<uint16_t>((log_on_flags & ~all) | set);
}

bool log_on_choice_validates(int choice) { return choice == 1 || choice == 2; }

// Mnemonics is tested first and wins when both bits are set.
int selection_mode(uint16_t display_flags) {
  if (display_flags & DISPLAY_MNEMONICS) return SELECTION_MNEMONICS;
  if (display_flags & DISPLAY_HIGHLIGHT_BAR) return SELECTION_BAR;
  return SELECTION_NO_BAR;
}

}  // namespace kv
