// A sorted run holds the buffer's records in the order of the report's
// keys, for each kind of key order, also when many records agree in
// their first key bytes or in all of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "toolkit/lowlevel/report_settings.h"
#include "usage/sort_buffer.h"
#include "usage/sort_runs.h"

namespace {

// Fills a SortBuffer by hand with pseudo-random records, has write_sort_run empty it into a file
// on the test drive, and reads that file back as raw bytes. For each key order the records must
// stand in the order of compare_sort_records and must be the ones that went in.
class SortRuns : public kvtest::MachineTest {};

TEST_F(SortRuns, ARunIsInTheOrderOfTheKeysForEveryKeyOrder) {
  struct Case {
    std::string label;
    uint8_t type, mode, primary, secondary;
  };
  const std::vector<Case> cases = {
      {"detailed by user and application", kv::REPORT_TYPE_DETAILED, 0, kv::SORT_USER, kv::SORT_APPLICATION},
      {"summary lines by application and project", kv::REPORT_TYPE_SUMMARY, kv::DISPLAY_MODE_STANDARD_LINE,
       kv::SORT_APPLICATION, kv::SORT_PROJECT},
      {"summary lines by project alone", kv::REPORT_TYPE_SUMMARY, kv::DISPLAY_MODE_STANDARD_LINE, kv::SORT_PROJECT,
       kv::SORT_NONE},
      {"bar graph by user: keys shorter than sixteen bytes", kv::REPORT_TYPE_SUMMARY, kv::DISPLAY_MODE_BAR_GRAPH,
       kv::SORT_USER, kv::SORT_NONE},
  };
  for (const Case& c : cases) {
    kv::SortBuffer buffer;
    buffer.capacity = 500;
    buffer.storage.reset(new uint8_t[buffer.capacity * kv::SORT_RECORD_SIZE]);
    buffer.temp_directory = "C:\\";
    buffer.order = kv::report_key_order(c.type, c.mode, c.primary, c.secondary);
    // Few values in every field: long runs of records that agree.
    uint32_t state = 5;
    // A linear congruential generator. The state starts at 5 again for each case, so all key
    // orders sort the same 500 records. The result comes from the upper half of the state, because
    // the low bits of such a generator repeat after a few steps.
    auto next = [&state](uint32_t n) {
      state = state * 1103515245u + 12345u;
      return (state >> 16) % n;
    };
    std::vector<kv::SortRecord> given;
    for (size_t i = 0; i < buffer.capacity; ++i) {
      kv::SortRecord r{};
      // Bytes 8 to 61 become A or B, the rest anything from 0 to 255.
      for (size_t b = 0; b < r.size(); ++b) r[b] = static_cast<uint8_t>(b >= 8 && b < 62 ? 'A' + next(2) : next(256));
      std::memcpy(buffer.slot(i), r.data(), r.size());
      given.push_back(r);
    }
    buffer.count = buffer.capacity;
    ASSERT_EQ(kv::write_sort_run(buffer, 0, "C:\\RUN.SRT"), 0) << c.label;
    EXPECT_EQ(buffer.count, 0u) << c.label;
    const std::string bytes = drive_c.read("RUN.SRT");
    ASSERT_EQ(bytes.size(), given.size() * kv::SORT_RECORD_SIZE) << c.label;
    std::vector<kv::SortRecord> got(given.size());
    for (size_t i = 0; i < got.size(); ++i) std::memcpy(got[i].data(), bytes.data() + i * kv::SORT_RECORD_SIZE, 86);
    for (size_t i = 1; i < got.size(); ++i) {
      // Equal neighbours are allowed, since many records agree in all their key bytes.
      ASSERT_LE(kv::compare_sort_records(got[i - 1].data(), got[i].data(), buffer.order), 0) << c.label << " at " << i;
    }
    // Records with equal keys may come out in any order, so both lists are brought into one order
    // before they are compared. This finds a record that was lost or written twice, which the
    // order check above would let pass.
    std::sort(given.begin(), given.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, given) << c.label << ": the same records";
  }
}

}  // namespace
