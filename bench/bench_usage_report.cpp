// KVUSAGE's Detailed report of a usage log of 1,000,000 records (eight
// users, five projects, twelve applications, 1999 to 2026), sorted by user
// and application and written to a file: the records read from the log,
// sorted and written as temp.srt, then the report printed from it. The
// anchor, timed in the same loop run by run, is GNU sort of the same
// records as text lines on the same two keys (C locale), written to a
// file. Goal: the report faster than sort (x_sort below 1). The second
// benchmark gives the sort buffer a heap that holds an eighth of the
// records less one, so that nine runs are written and merged. The peak
// memory of the process is reported against the size of the log (goal:
// under 2).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/config_defaults.h"
#include "common/data_file.h"
#include "common/frame_state.h"
#include "common/program_paths.h"
#include "platform/dos_state.h"
#include "platform/headless_console.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"
#include "toolkit/scroll_list.h"
#include "usage/log_discovery.h"
#include "usage/record_extraction.h"
#include "usage/record_times.h"
#include "usage/report_output.h"
#include "usage/sort_runs.h"
#include "usagelog/day_numbers.h"
#include "usagelog/usage_log_state.h"
#include "usagelog/usage_record.h"

namespace {

constexpr size_t RECORDS = 1'000'000;
using Clock = std::chrono::steady_clock;

// The log and the same records as lines "user|application|project|date|time|minutes".
struct Inputs {
  std::filesystem::path folder = kvbench::temp_folder();
  std::filesystem::path lines = folder / "records.txt";
  std::filesystem::path sorted = folder / "sorted.txt";
  uintmax_t log_bytes = 0;
  Inputs() {
    static const char* users[] = {"ANN", "BOB", "CARL", "DORA", "EVE", "FRANK", "GINA", "HUGO"};
    static const char* projects[] = {"ALPHA", "BETA", "GAMMA", "DELTA", "None"};
    static const char* activities[] = {"Word Processing", "Spreadsheet", "Compiler", "DOS Activities",
                                       "Database",        "Editor",      "Mail",     "Drawing",
                                       "Accounts",        "Terminal",    "Backup",   "Games"};
    std::mt19937 rng(2026);
    std::ofstream log(folder / "USAGE.LOG", std::ios::binary);
    std::ofstream text(lines, std::ios::binary);
    const auto header = kv::make_data_file_header(kv::DATA_FILE_SIGNATURE);
    log.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const int32_t first = kv::day_number(1999, 1, 1);
    const int32_t days = kv::day_number(2026, 12, 31) - first;
    std::array<uint8_t, kv::USAGE_RECORD_SIZE> bytes{};
    for (size_t i = 0; i < RECORDS; ++i) {
      kv::UsageRecord r;
      kv::set_text(r.user_name, users[rng() % 8]);
      kv::set_text(r.project_id, projects[rng() % 5]);
      kv::set_text(r.activity, activities[rng() % 12]);
      kv::set_text(r.command, "RUN.EXE");
      int year = 0, month = 0, day = 0;
      kv::split_day_number(first + static_cast<int32_t>(rng() % static_cast<uint32_t>(days)), year, month, day);
      r.start_date = kv::pack_dos_date(year, month, day);
      const int hour = 6 + static_cast<int>(rng() % 16), minute = static_cast<int>(rng() % 60);
      r.start_time = static_cast<uint16_t>(kv::pack_dos_time(hour, minute, 0));
      const uint32_t minutes = rng() % 240;
      r.elapsed_seconds = minutes * 60;
      kv::encode(r, bytes);
      log.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      char line[96];
      const int length = std::snprintf(line, sizeof line, "%s|%s|%s|%04d%02d%02d|%02d%02d|%u\n",
                                       kv::text_of(r.user_name).c_str(), kv::text_of(r.activity).c_str(),
                                       kv::text_of(r.project_id).c_str(), year, month, day, hour, minute, minutes);
      text.write(line, length);
    }
    log.close();
    log_bytes = std::filesystem::file_size(folder / "USAGE.LOG");
  }
};

const Inputs& inputs() {
  static Inputs i;
  return i;
}

void start_usage() {
  static const bool started = [] {
    kvbench::use_temp_folder_as_drive_c();
    pc::machine().set_console(std::make_unique<pc::HeadlessConsole>());
    kv::init_screen();
    kv::ConfigRecord& c = kv::config();
    kv::default_config(c);
    int monochrome = 0;
    kv::default_colours(c, monochrome);
    kv::ReportSettings& s = c.report_settings;
    s.report_type = kv::REPORT_TYPE_DETAILED;
    s.primary_key = kv::SORT_USER;
    s.secondary_key = kv::SORT_APPLICATION;
    s.criteria_operator = kv::FIND_ALL;
    s.report_group = kv::GROUP_WEEKLY;
    s.output_device = kv::DEVICE_FILE;
    kv::set_text(s.output_file, "C:\\REPORT.TXT");
    s.range_start = kv::pack_dos_date(1980, 1, 1);
    s.range_finish = kv::pack_dos_date(2107, 12, 31);
    kv::program_paths()[kv::PATH_TEMP_DIRECTORY] = "C:\\";
    kv::usage_log_state().data_directory = "C:\\";
    return true;
  }();
  (void)started;
}

// The log as the criteria screen hands it over: its node tagged.
kv::ScrollList& log_list() {
  static kv::ScrollList list;
  if (list.count == 0) {
    kv::find_usage_logs(list);
    for (kv::TreeNode* node = list.head; node != nullptr; node = node->next) {
      node->flags |= kv::NODE_TAGGED;
      list.tagged_size += node->size;
      ++list.tagged_count;
    }
  }
  return list;
}

// One report, from the log to the report file, as run_report makes it
// (without its question); seconds, or -1 when it did not get through.
double report_once(size_t* runs) {
  const kv::ReportSettings& s = kv::config().report_settings;
  const auto start = Clock::now();
  kv::SortBuffer buffer;
  kv::Extraction x(1, s, buffer);
  int result = kv::prepare_sort_buffer(buffer, s, log_list().tagged_size);
  if (result == 0) result = kv::extract_records(x, 1, log_list());
  if (result == 0 && x.runs > 0) result = kv::merge_sort_runs(buffer, x.sort_path, x.matched, x.runs);
  kv::release_sort_buffer(buffer);
  if (result == 0) result = kv::print_report(x.sort_path, s);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  *runs = x.runs;
  return result == 0 && x.matched == RECORDS ? seconds : -1;
}

double sort_once() {
  const std::string command = kvbench::command({"LC_ALL=C sort -t'|' -k1,1 -k2,2 -o ", kvbench::quoted(inputs().sorted),
                                                " ", kvbench::quoted(inputs().lines)});
  return kvbench::time_command(command);
}

struct ReportRun {
  double seconds = -1;
  size_t runs = 0;
  double peak_megabytes = 0;
};

// The report in a child process of its own, so that its peak memory is
// its own: the figures come back through a pipe, the peak from wait4.
ReportRun report_in_child() {
  ReportRun out;
  int ends[2];
  if (pipe(ends) != 0) return out;
  const pid_t child = fork();
  if (child == 0) {
    ::close(ends[0]);
    ReportRun run;
    run.seconds = report_once(&run.runs);
    (void)!::write(ends[1], &run, sizeof run);
    _exit(0);
  }
  ::close(ends[1]);
  if (child < 0 || ::read(ends[0], &out, sizeof out) != static_cast<ssize_t>(sizeof out)) out = ReportRun{};
  ::close(ends[0]);
  int status = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &status, 0, &usage) == child) {
    out.peak_megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  return out;
}

// `heap_records`: the records the sort buffer may hold, 0 for the default
// heap.
void run_against_sort(benchmark::State& state, size_t heap_records) {
  inputs();
  start_usage();
  if (heap_records != 0) dos::kernel_state().runtime.heap_budget = heap_records * kv::SORT_RECORD_SIZE;
  double reported = 0, sorted = 0, peak = 0;
  size_t runs = 0;
  int run = 0;
  for (auto _ : state) {
    const ReportRun r = report_in_child();
    const double s = sort_once();
    if (r.seconds < 0 || s < 0) {
      state.SkipWithError(r.seconds < 0 ? "the report did not get through" : "GNU sort failed");
      return;
    }
    std::printf("run %d: report %.2f s (%zu runs, peak %.0f MB), sort %.2f s, ratio %.2f\n", ++run, r.seconds,
                r.runs, r.peak_megabytes, s, r.seconds / s);
    reported += r.seconds;
    sorted += s;
    runs = r.runs;
    peak = std::max(peak, r.peak_megabytes);
    state.SetIterationTime(r.seconds);
  }
  const double log_megabytes = static_cast<double>(inputs().log_bytes) / (1024.0 * 1024.0);
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["x_sort"] = reported / sorted;
  state.counters["peak_MB"] = peak;
  state.counters["x_log_size"] = peak / log_megabytes;
  dos::kernel_state().runtime.heap_budget = dos::kDefaultHeapBudget;
}

void BM_DetailedReportAgainstSort(benchmark::State& state) { run_against_sort(state, 0); }
BENCHMARK(BM_DetailedReportAgainstSort)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

void BM_DetailedReportThroughNineRunsAgainstSort(benchmark::State& state) {
  run_against_sort(state, RECORDS / 8 - 1);
}
BENCHMARK(BM_DetailedReportThroughNineRunsAgainstSort)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
