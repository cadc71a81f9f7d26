#pragma once
// The state of the signed-on user that outlives one program of the batch
// loop: loaded by every start, saved by every shutdown, in one .USR file
// per user number.

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t USER_RECORD_SIZE = 88;

struct UserRecord {
  std::array<char, 10> user_name{};
  std::array<char, 10> menu_name{};      // base name of the menu files in use
  std::array<char, 10> project_state{};  // "None" while no project ID applies
  uint16_t user_number = 0;              // record of MENU.CNF, first number of the file names
  uint16_t name_suffix = 0;              // second number of the .USR and .SUB names
  std::array<char, 10> project_id{};
  std::array<char, 24> activity{};       // current activity for usage tracking
  uint32_t usage_record_number = 0;      // 1-based number of the open usage record
  uint32_t spare_long = 0;
  uint16_t exit_colours = 0;             // low four bits foreground, above: background
  uint16_t break_byte = 0;               // first bytes of the Ctrl-Break routine, 0 = none
  uint16_t pointer_x = 0;                // mouse pointer kept across a hand-over
  uint16_t pointer_y = 0;
  uint8_t reset_mouse = 0;               // 1: a software reset of the mouse may do
  uint8_t close_usage_record = 0;        // 1: the last application logged off after it
  uint8_t meter_present = 0;             // 1: a resident usage meter was found
  uint8_t meter_mode = 0;

  friend bool operator==(const UserRecord&, const UserRecord&) = default;
};

template <>
struct RecordLayout<UserRecord> {
  using R = UserRecord;
  static constexpr size_t size = USER_RECORD_SIZE;
  static constexpr auto fields = std::make_tuple(
      field("user_name", 0, &R::user_name),
      field("menu_name", 10, &R::menu_name),
      field("project_state", 20, &R::project_state),
      field("user_number", 30, &R::user_number),
      field("name_suffix", 32, &R::name_suffix),
      field("project_id", 34, &R::project_id),
      field("activity", 44, &R::activity),
      field("usage_record_number", 68, &R::usage_record_number),
      field("spare_long", 72, &R::spare_long),
      field("exit_colours", 76, &R::exit_colours),
      field("break_byte", 78, &R::break_byte),
      field("pointer_x", 80, &R::pointer_x),
      field("pointer_y", 82, &R::pointer_y),
      field("reset_mouse", 84, &R::reset_mouse),
      field("close_usage_record", 85, &R::close_usage_record),
      field("meter_present", 86, &R::meter_present),
      field("meter_mode", 87, &R::meter_mode));
};
static_assert(layout_is_exact<UserRecord>());

}  // namespace kv
