#pragma once
// A log-on, log-off or refused-password event of LOGINOUT.LOG and
// EXCPTION.LOG: 26 bytes after the 6-byte header, plain.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t EVENT_RECORD_SIZE = 26;

constexpr std::string_view EXCEPTION_LOG_NAME = "EXCPTION.LOG";
constexpr std::string_view LOG_IN_OUT_LOG_NAME = "LOGINOUT.LOG";

// The event codes. The reports show every one with its text; the codes
// marked "none" are written by no program of the system but may stand in
// a log all the same.
enum : uint16_t {
  EVENT_LOG_ON = 1,                        // none
  EVENT_LOG_OFF = 2,                       // log-off, LOGINOUT.LOG
  EVENT_INVALID_USER = 3,                  // log-on, EXCPTION.LOG
  EVENT_INVALID_USER_PASSWORD = 4,         // log-on, EXCPTION.LOG
  EVENT_INVALID_PROJECT = 5,               // log-on and project dialog, EXCPTION.LOG
  EVENT_INVALID_PROJECT_PASSWORD = 6,      // log-on and project dialog, EXCPTION.LOG
  EVENT_BAD_MAINTENANCE_PASSWORD = 7,      // none
  EVENT_BAD_SUPER_UTILITY_PASSWORD = 8,    // none
  EVENT_BAD_METERING_PASSWORD = 9,         // none
  EVENT_BAD_USAGE_TRACKING_PASSWORD = 10,  // none
  EVENT_BAD_EXIT_PASSWORD = 11,            // exit to DOS, EXCPTION.LOG
  EVENT_BAD_OPTION_PASSWORD = 12,          // option password, EXCPTION.LOG
  EVENT_BAD_VIRUS_DETECT_PASSWORD = 13,    // none
  EVENT_USER_LOG_ON = 14,                  // log-on, LOGINOUT.LOG
  EVENT_USER_LOG_OFF = 15,                 // none
};
constexpr uint16_t EVENT_CODE_COUNT = 15;

// The text the reports show for an event code, by code - 1.
constexpr std::array<std::string_view, EVENT_CODE_COUNT> EVENT_TEXTS = {
    "Log On",
    "Log Off",
    "Invalid User Attempt",
    "Invalid User Password",
    "Inv Project Attempt",
    "Inv Project Password",
    "Inv Pass-Maintenance",
    "Inv Pass-Super Utility",
    "Inv Pass-Metering",
    "Inv Pass-Usage Tracking",
    "Inv Pass-Exit to DOS",
    "Invalid Password",
    "Inv Pass-Virus Detect",
    "Log On",
    "Log Off",
};

// The text of an event code; empty for a code outside 1-15.
constexpr std::string_view event_text(uint16_t code) {
  return code >= 1 && code <= EVENT_CODE_COUNT ? EVENT_TEXTS[code - 1] : std::string_view{};
}

struct EventRecord {
  std::array<char, 10> project_id{};  // "None" when the user has none
  std::array<char, 10> user_name{};   // "None" when no user is signed on
  uint16_t event_code = 0;            // EVENT_*
  uint16_t event_date = 0;            // DOS date word
  uint16_t event_time = 0;            // DOS time word

  friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

template <>
struct RecordLayout<EventRecord> {
  using R = EventRecord;
  static constexpr size_t size = EVENT_RECORD_SIZE;
  static constexpr auto fields = std::make_tuple(
      field("project_id", 0, &R::project_id),
      field("user_name", 10, &R::user_name),
      field("event_code", 20, &R::event_code),
      field("event_date", 22, &R::event_date),
      field("event_time", 24, &R::event_time));
};
static_assert(layout_is_exact<EventRecord>());

}  // namespace kv
