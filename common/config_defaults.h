#pragma once
// The default configuration record: what a new MENU.CNF starts with, and
// the two default colour sets.

#include <cstdint>
#include <string_view>

#include "toolkit/lowlevel/config_record.h"

namespace kv {

constexpr uint16_t DEFAULT_DISPLAY_FLAGS = 0x01CF;       // all but mnemonics
constexpr uint16_t DEFAULT_FUNCTION_KEY_FLAGS = 0xF33F;  // all but F4 and F6
constexpr uint8_t DEFAULT_DATE_STYLE = 1;
constexpr uint8_t DEFAULT_TIME_STYLE = 0;
constexpr uint8_t DEFAULT_REPORT_LINES_PER_PAGE = 66;

constexpr std::string_view DEFAULT_MENU_TITLE = "WELCOME TO KELVARA";
constexpr std::string_view DEFAULT_MENU_GREETING = "Please Enter Your Selection";
constexpr std::string_view DEFAULT_EXIT_COMMAND = "CD \\";
constexpr std::string_view DEFAULT_REPORT_TITLE = "TIME USAGE TRACKING REPORT";
constexpr std::string_view DEFAULT_USAGE_LOG_NAME = "USAGE";
constexpr std::string_view DEFAULT_SPARE_TEXT = "NONE";

// The usage reports' defaults: weekly, by user then application, every
// record from 1 January 1980 up to the day the defaults are made, 80
// characters a line.
constexpr uint16_t DEFAULT_RANGE_START = 0x0021;  // DOS date of 1 January 1980
constexpr uint16_t DEFAULT_LINE_WIDTH = 80;
// The menu-structure report's page length index: 50 + 16 = 66 lines.
constexpr uint8_t DEFAULT_MENU_REPORT_LINES = 16;

// The two default colour sets: bytes 0-4 and 9-12 of the scheme (the
// others follow from them).
constexpr ColourScheme COLOUR_DEFAULTS{0x0E, 0x07, 0x03, 0x00, 0x00, 0, 0, 0,
                                       0,    0x0F, 0x04, 0x0F, 0x0F, 0, 0, 0};
constexpr ColourScheme MONOCHROME_DEFAULTS{0x07, 0x07, 0x07, 0x00, 0x00, 0, 0, 0,
                                           0,    0x0F, 0x07, 0x00, 0x00, 0, 0, 0};

// Fills `record` with the defaults of every field, including the blocks of
// the two reports and today's DOS date as the end of the report range.
void default_config(ConfigRecord& record);

// Fills the colour scheme of `record` with the monochrome set when
// `monochrome` is set on entry, the video mode found at start-up is a
// monochrome one, or the display identified is a monochrome or PS/2
// monochrome display; else with the colour set. Derives the bytes that
// follow the others.
// `monochrome` reports the set taken (1 monochrome, 0 colour). The result
// packs the display type in its high byte and byte 12 of the scheme in its
// low byte.
int default_colours(ConfigRecord& record, int& monochrome);

}  // namespace kv
