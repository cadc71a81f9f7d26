#pragma once
// KVUSAGE's reports and deletions run on the test PC: usage logs made of
// runs given by who, what, when and how long, the criteria put into
// MENU.CNF, the heap the sort may use, and what the run leaves in the
// program (and data and temporary) directory C:\KV.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/lowlevel/report_settings.h"
#include "usage/sort_record.h"
#include "usage_fixture.h"

namespace kvtest {

// One run of an application as a usage record holds it.
struct AppRun {
  std::string project;
  std::string user;
  std::string activity;
  int year, month, day;
  int hour, minute;
  uint32_t minutes;  // elapsed; 0 for an unfinished record
};

Bytes usage_record_bytes(const AppRun& run);
Bytes usage_log_of(const std::vector<AppRun>& runs);

// `count` runs of a few users, projects and applications over the weeks
// from 2 February 2026, in no order, the same for the same seed.
std::vector<AppRun> mixed_runs(size_t count, uint32_t seed);

class ReportTest : public UsageTest {
 protected:
  void SetUp() override;

  void write_log(const std::string& name, const std::vector<AppRun>& runs);
  // The criteria of the next run, from those of the last.
  void criteria(const std::function<void(kv::ReportSettings&)>& change);
  // Other settings of MENU.CNF.
  void configure(const std::function<void(kv::ConfigRecord&)>& change);
  // The sort buffer holds this many records.
  void set_heap_records(size_t records);

  // Print Reports (or Delete Data), F2, then `keys`. A report file of an
  // earlier run is removed first.
  UsageRun report(const std::vector<uint16_t>& keys);
  // Delete Data, F2, and the keys after the question: they come late, as
  // the question's error beep drops keys typed ahead.
  UsageRun deletion(const std::vector<uint16_t>& answer);

  // The sort records of KV\TEMP.SRT without its run-end markers, whether
  // it ends with a marker and the 1Ah byte, and the run files left.
  std::vector<kv::SortRecord> sorted_records(bool* marker = nullptr) const;
  std::vector<std::string> run_files_left() const;

  std::string host_text(const std::string& name) const { return drive_c.read(name); }
};

// The lines of a report file, each without its CR LF; a line that lacks
// its CR LF fails the test.
std::vector<std::string> report_lines(const std::string& text);

}  // namespace kvtest
