#pragma once
// The Summary as bar graphs: for each primary value (and, grouped by day
// or week, each period) a chart of how many records were active in each
// slot of the period: the hours 6 am to 10 pm, the weekdays, the months,
// the quarters, the year.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "usage/record_times.h"

namespace kv {

// The slots of one chart.
constexpr size_t GRAPH_SLOTS = 29;
struct GraphCounts {
  std::array<uint32_t, GRAPH_SLOTS> slots{};
  uint32_t highest = 0;
};

// The first hour of the daily axis and its last (the slot labelled 10 pm).
constexpr int FIRST_GRAPH_HOUR = 6;
constexpr int LAST_GRAPH_HOUR = 22;

// Adds one record to the slots it was active in, by the report group:
// - daily: the hours from the later of 6 and its start hour to its finish
//   hour on its start day (its start hour when it finishes in hour 0,
//   10 pm when it finishes later, on another day);
// - weekly: the days from its start to its finish within the week of its
//   period;
// - monthly and quarterly: the months (quarters) from its start to its
//   finish, up to December when it finishes in a later year;
// - yearly: the one slot of the year.
// Slots past the drawn axis are not counted.
void count_graph_slot(GraphCounts& counts, const RecordTimes& times, int group);

// The label of slot n of the group's axis; empty past its last slot.
std::string graph_label(int group, size_t slot, int period_year);

// Uses per row of the chart: 1 plus one for every 16 of the highest
// count.
uint32_t graph_scale(uint32_t highest);

}  // namespace kv
