#pragma once
// One run of an application in a usage log: record n stands at
// 6 + (n - 1) x 68, after the log's header, plain (not scrambled).

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t USAGE_RECORD_SIZE = 68;

struct UsageRecord {
  std::array<char, 10> project_id{};  // "None" when no project applies
  std::array<char, 10> user_name{};   // "None" when user log-on is off
  std::array<char, 24> activity{};    // option title, "DOS Activities", "Invalid", ...
  std::array<char, 12> command{};     // first 12 characters of the command run
  uint16_t start_date = 0;            // DOS date word
  uint16_t start_time = 0;            // DOS time word (2-second resolution)
  uint32_t idle_seconds = 0;          // always written as 0
  uint32_t elapsed_seconds = 0;       // 0 until the record is ended

  friend bool operator==(const UsageRecord&, const UsageRecord&) = default;
};

template <>
struct RecordLayout<UsageRecord> {
  using R = UsageRecord;
  static constexpr size_t size = USAGE_RECORD_SIZE;
  static constexpr auto fields = std::make_tuple(
      field("project_id", 0, &R::project_id),
      field("user_name", 10, &R::user_name),
      field("activity", 20, &R::activity),
      field("command", 44, &R::command),
      field("start_date", 56, &R::start_date),
      field("start_time", 58, &R::start_time),
      field("idle_seconds", 60, &R::idle_seconds),
      field("elapsed_seconds", 64, &R::elapsed_seconds));
};
static_assert(layout_is_exact<UsageRecord>());

}  // namespace kv
