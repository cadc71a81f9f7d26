#pragma once
// The hand-over to a resident usage meter: a separate memory-resident
// program that, when loaded before the system, records the usage of an
// application itself while it runs. The shell finds it through the DOS
// multiplex interrupt, writes the signed-on user's data into its data
// area and signals it. Without a meter every hand-over gives 0 at once.

#include <cstdint>
#include <string_view>

#include "toolkit/lowlevel/config_record.h"
#include "toolkit/lowlevel/user_record.h"

namespace kv {

// The meter's multiplex calls (interrupt 2Fh, AX).
constexpr uint16_t METER_GET_SIGNAL_AREA = 0xD1F8;  // far address of the area of the other ready byte
constexpr uint16_t METER_INSTALL_CHECK = 0xD1F9;    // AX FFFFh when the meter is present
constexpr uint16_t METER_GET_AREA = 0xD1FA;         // far address of the MeterDataArea

// The fields of the MeterDataArea, as offsets from its address.
constexpr uint16_t METER_FLAGS = 0x01;             // bit 0: usage tracking on
constexpr uint16_t METER_BREAK_MODE = 0x02;        // 00h normal, FFh disabled, or the saved mode
constexpr uint16_t METER_BLANKING_DELAY = 0x03;    // word, seconds
constexpr uint16_t METER_IDLE_DELAY = 0x05;        // word, seconds
constexpr uint16_t METER_RESERVED_WORD = 0x07;     // word, 0
constexpr uint16_t METER_PATH_POINTER = 0x09;      // word: offset of the usage-log path buffer
constexpr uint16_t METER_USER_POINTER = 0x0F;      // word: offset of the user block
constexpr uint16_t METER_START_UP_MARK = 0x17;     // 1 for the shell's start-up hand-over
constexpr uint16_t METER_READY = 0x18;             // set last: the hand-over is complete

// The user block: project ID, user name, activity, as raw bytes.
constexpr uint16_t METER_USER_PROJECT = 0;
constexpr uint16_t METER_USER_NAME = 10;
constexpr uint16_t METER_USER_ACTIVITY = 20;
constexpr size_t METER_ACTIVITY_LENGTH = 23;

// The path buffer holds 65 bytes; a longer path is cut to 64 characters
// so its terminator always fits.
constexpr size_t METER_PATH_BUFFER_SIZE = 65;

// The break-mode selector of hand_over_to_meter.
constexpr int METER_BREAK_NORMAL = 0;    // 00h
constexpr int METER_BREAK_DISABLED = 1;  // FFh
constexpr int METER_BREAK_SAVED = 2;     // the `meter_mode` of the user record

// What a hand-over carries.
struct MeterSwitches {
  bool flags = false;      // the usage-tracking flag
  bool log_path = false;   // the usage-log path
  bool names = false;      // user, project and activity
  bool start_up = false;   // the start-up mark
  int break_mode = METER_BREAK_NORMAL;
};

// Hands the data over: 1 when a meter took it, 0 when none is present or a
// call failed. With `meter_mode` 1 the record first takes the meter's
// current break mode.
int hand_over_to_meter(UserRecord& user, const ConfigRecord& config, const MeterSwitches& switches);

// The four forms the shell uses.
MeterSwitches start_up_hand_over();
MeterSwitches launch_hand_over(bool disable_break);
MeterSwitches ordinary_end_hand_over();  // exit to DOS, or MAIN.BAT could not be written
MeterSwitches log_off_hand_over();

// Copies `text` into the meter's buffer whose offset (in `segment`) is the
// word at `area_offset` + `pointer_field`, with a terminator, cut to leave
// room for it in `buffer_size` bytes.
void put_meter_string(uint16_t segment, uint16_t area_offset, uint16_t pointer_field, std::string_view text,
                      size_t buffer_size);

// Clears the other area's ready byte, then sets the data area's: 1, or 0
// when a call failed.
int signal_meter(uint16_t signal_call, uint16_t area_call);

// The usage-log path handed over: the configured log of the data
// directory, USAGE.LOG when none is configured.
std::string meter_log_path(const ConfigRecord& config);

// Sets the shell's hook for the hand-overs to these routines.
void install_meter_hand_over();

}  // namespace kv
