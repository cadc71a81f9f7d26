#pragma once
// The counts a report adds up (per key value, per period, for the whole
// report), the figures of a Summary line, and the total lines of both
// line layouts.

#include <cstdint>
#include <string>

#include "usage/report_output.h"

namespace kv {

struct UseCount {
  uint64_t times = 0;
  uint64_t minutes = 0;
  void add(uint64_t duration) {
    ++times;
    minutes += duration;
  }
};

enum class TotalKind { SUBTOTAL = 1, PERIOD = 2, REPORT = 3 };

// Tenths of a per cent of `minutes` in `base`; 0 for a base of 0.
uint64_t tenths_of_percent(uint64_t minutes, uint64_t base);

// The figures of a Summary line from column 45: times used, the hours
// (blank when none), the minutes and the percentage of `base`.
void put_percentage_figures(std::string& line, const UseCount& count, uint64_t base);

// A total line with the separator before it (unless the page is nearly
// full) and the separator or empty line after it; the label starts at
// `indent`. The Summary's figures carry the percentage of `base`; the
// Detailed report's are the times used and the total time.
int write_totals(ReportOutput& out, const UseCount& count, uint64_t base, size_t indent, TotalKind kind);

}  // namespace kv
