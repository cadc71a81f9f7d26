/*
 * Turns short lists of program runs into usage logs, stores them with the report settings on the
 * test's drive, and runs reports and deletions by sending keys. SetUp() leaves a weekly detailed
 * report of all records, by user and application, to a file. Later changes go into the same
 * config_record and add up, and they have to be made before the run that should see them. After a
 * run, the remaining helpers read back the sort file and the names of leftover run files, and cut
 * a report into lines.
 */
#include "report_fixture.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <cstring>

#include "platform/dos_state.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "usage/record_times.h"
#include "usagelog/day_numbers.h"
#include "usagelog/usage_record.h"

namespace kvtest {

namespace {

// Well after the question has come up.
constexpr uint64_t ANSWER_AFTER_US = 5'000'000;

}  // namespace

Bytes usage_record_bytes(const AppRun& run) {
  kv::UsageRecord u;
  kv::set_text(u.project_id, run.project);
  kv::set_text(u.user_name, run.user);
  kv::set_text(u.activity, run.activity);
  kv::set_text(u.command, "RUN.EXE");
  u.start_date = kv::pack_dos_date(run.year, run.month, run.day);
  u.start_time = static_cast<uint16_t>(kv::pack_dos_time(run.hour, run.minute, 0));
  // A run of 0 minutes gives 0 elapsed seconds, which the reports treat as unfinished.
  u.elapsed_seconds = run.minutes * 60;
  return record_bytes(u);
}

Bytes usage_log_of(const std::vector<AppRun>& runs) {
  Bytes records;
  for (const AppRun& run : runs) records = concat(records, usage_record_bytes(run));
  return current_log(records);
}

// The same count and seed give the same runs each time, so tests may rely on what a given pair
// produces. Changing the order or number of draws changes every log built here.
std::vector<AppRun> mixed_runs(size_t count, uint32_t seed) {
  static const char* users[] = {"ANN", "BOB", "carl", "DORA"};
  static const char* projects[] = {"ALPHA", "BETA", "None"};
  static const char* activities[] = {"Word Processing", "Spreadsheet", "Compiler", "DOS Activities"};
  uint32_t state = seed;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    // Takes the upper half of the state, because the low bits of such a generator repeat after a
    // few steps.
    return (state >> 16) % n;
  };
  std::vector<AppRun> runs;
  for (size_t i = 0; i < count; ++i) {
    // The days run from 2 February to 8 March 2026, 35 in all.
    const int32_t day = kv::day_number(2026, 2, 2) + static_cast<int32_t>(next(35));
    int year = 0, month = 0, date = 0;
    kv::split_day_number(day, year, month, date);
    // Values in braces are evaluated from left to right, which fixes the order of the draws.
    // Starts lie between 7:00 and 20:59; about one run in seven is unfinished, and the others last
    // 1 to 300 minutes, so some go past midnight.
    runs.push_back({projects[next(3)], users[next(4)], activities[next(4)], year, month, date,
                    static_cast<int>(7 + next(14)), static_cast<int>(next(60)), next(7) == 0 ? 0 : 1 + next(300)});
  }
  return runs;
}

void ReportTest::SetUp() {
  UsageTest::SetUp();
  criteria([](kv::ReportSettings& s) {
    s.primary_key = kv::SORT_USER;
    s.secondary_key = kv::SORT_APPLICATION;
    s.criteria_operator = kv::FIND_ALL;
    s.report_type = kv::REPORT_TYPE_DETAILED;
    s.report_group = kv::GROUP_WEEKLY;
    s.output_device = kv::DEVICE_FILE;
    kv::set_text(s.output_file, "C:\\KV\\REPORT.TXT");
    // The earliest date that DOS can store, so the start of the range leaves no record out.
    s.range_start = kv::pack_dos_date(1980, 1, 1);
  });
}

void ReportTest::write_log(const std::string& name, const std::vector<AppRun>& runs) {
  write_host_bytes(kv_file(name), usage_log_of(runs));
}

void ReportTest::criteria(const std::function<void(kv::ReportSettings&)>& change) {
  change(config_record.report_settings);
  write_config();
}

void ReportTest::configure(const std::function<void(kv::ConfigRecord&)>& change) {
  change(config_record);
  write_config();
}

void ReportTest::set_heap_records(size_t records) {
  // The budget is given in whole sort records, so a test can say how many of them memory holds.
  dos::kernel_state().runtime.heap_budget = records * kv::SORT_RECORD_SIZE;
}

UsageRun ReportTest::report(const std::vector<uint16_t>& keys) {
  // A report file left by an earlier run would be asked about first.
  std::filesystem::remove(drive_c / kv_file("REPORT.TXT"));
  return run_usage(std::vector<uint16_t>{key_of('a'), F2} + keys);
}

UsageRun ReportTest::deletion(const std::vector<uint16_t>& answer) {
  // The answer is held back, since the question appears only some time after F2.
  return run_usage({key_of('b'), F2}, answer, ANSWER_AFTER_US);
}

// Returns the records without the end markers. The optional marker result is true only if the last
// whole record is a marker and exactly one byte, 0x1A, follows it.
std::vector<kv::SortRecord> ReportTest::sorted_records(bool* marker) const {
  const std::string bytes = drive_c.read(kv_file("TEMP.SRT"));
  std::vector<kv::SortRecord> records;
  size_t at = 0;
  bool ends_with_marker = false;
  for (; at + kv::SORT_RECORD_SIZE <= bytes.size(); at += kv::SORT_RECORD_SIZE) {
    kv::SortRecord r;
    std::memcpy(r.data(), bytes.data() + at, r.size());
    if (kv::is_run_end_marker(r)) {
      ends_with_marker = true;
      continue;
    }
    // A marker with records after it does not end the file, so the flag is taken back.
    ends_with_marker = false;
    records.push_back(r);
  }
  const bool end_byte = at + 1 == bytes.size() && bytes[at] == '\x1A';
  if (marker != nullptr) *marker = ends_with_marker && end_byte;
  if (!ends_with_marker) {
    EXPECT_EQ(at, bytes.size()) << "only whole records without a marker";
  }
  return records;
}

std::vector<std::string> ReportTest::run_files_left() const {
  std::vector<std::string> names;
  DIR* dir = opendir((drive_c / "KV").c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    // Copied at once, because the next readdir() may overwrite the entry.
    const std::string name = entry->d_name;
    if (name.rfind("TEMPSORT.", 0) == 0) names.push_back(name);
  }
  closedir(dir);
  return names;
}

// Every line must end in CR LF. A remainder without it fails the test and is left out of the
// result; empty text gives no lines.
std::vector<std::string> report_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF: [" << text.substr(start) << "]";
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace kvtest
