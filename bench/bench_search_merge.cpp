// The search database in bulk: a merge file of 100,000 generated
// applications merged into a new database (each record its own unit of
// work, as APPSCOUT merges), against the sqlite3 program importing the same
// rows into a table with the same four indexes, in one transaction; both
// in the same loop, run by run. Goal: the merge within 3 times the import
// (the x_sqlite3 column). Then the sort order of each key built over the
// 100,000 records, against an SQLite walk of the same rows in the order of
// an index of the anchor table; goal: under 100 ms (the ms column).

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "bench/bench_support.h"
#include "common/config_defaults.h"
#include "librarian/librarian_messages.h"
#include "librarian/librarian_screen.h"
#include "librarian/merge_file.h"
#include "librarian/search_db.h"
#include "platform/headless_console.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/video_mode.h"

namespace {

constexpr int APPLICATIONS = 100'000;
using Clock = std::chrono::steady_clock;

std::string word(std::mt19937& rng, int length, bool capital) {
  std::string w;
  for (int i = 0; i < length; ++i) w += static_cast<char>((capital && i == 0 ? 'A' : 'a') + rng() % 26);
  return w;
}

// The same applications as a merge file and as the anchor's CSV rows.
struct Lists {
  std::filesystem::path folder = kvbench::temp_folder();
  std::filesystem::path import_script = folder / "import.sql";
  std::filesystem::path anchor = folder / "anchor.db";
  Lists() {
    std::mt19937 rng(28);
    static const char* categories[] = {"A", "C", "D", "DTP", "DOS", "E", "ED", "G",
                                       "GR", "I", "L", "PR", "S", "U", "W", "WIN"};
    std::ofstream merge(folder / "APPS.LST", std::ios::binary);
    std::ofstream csv(folder / "apps.csv", std::ios::binary);
    for (int i = 0; i < APPLICATIONS; ++i) {
      const std::string exe = word(rng, 1 + static_cast<int>(rng() % 8), true) + ".EXE";
      const std::string f1 = word(rng, 1 + static_cast<int>(rng() % 8), false) + ".cfg";
      const std::string f2 = word(rng, 1 + static_cast<int>(rng() % 8), false) + ".dat";
      const std::string program = word(rng, 4 + static_cast<int>(rng() % 8), true) + " " +
                                  word(rng, 2 + static_cast<int>(rng() % 8), true);
      const std::string category = categories[rng() % 16];
      const std::string company = word(rng, 3 + static_cast<int>(rng() % 10), true) + " Software";
      merge << exe << '\n' << f1 << '\n' << f2 << '\n' << program << '\n' << category << '\n' << company << '\n';
      csv << exe << ',' << f1 << ',' << f2 << ',' << program << ',' << category << ',' << company << '\n';
    }
    std::ofstream sql(import_script);
    sql << "CREATE TABLE apps(executable TEXT, filename1 TEXT, filename2 TEXT, program TEXT,"
           " category TEXT, company TEXT);\n"
           "CREATE INDEX by_executable ON apps(executable);\n"
           "CREATE INDEX by_program ON apps(program);\n"
           "CREATE INDEX by_company ON apps(company);\n"
           "CREATE INDEX by_category ON apps(category);\n"
           ".mode csv\n"
           ".import '" << (folder / "apps.csv").string() << "' apps\n";
  }
};

const Lists& lists() {
  static Lists l;
  return l;
}

void start_librarian() {
  static const bool started = [] {
    kvbench::use_temp_folder_as_drive_c();
    pc::machine().set_console(std::make_unique<pc::HeadlessConsole>());
    kv::init_screen();
    int monochrome = 0;
    kv::default_colours(kv::config(), monochrome);
    return true;
  }();
  (void)started;
}

double merge_once() {
  const std::filesystem::path folder = kvbench::temp_folder();
  std::filesystem::remove(folder / "FSEARCH.DAT");
  std::filesystem::remove(folder / "FSEARCH.IDX");
  kv::reset_search_state();
  const auto start = Clock::now();
  kv::open_search_db(kv::search_state().definition, 0);
  kv::librarian_message(7, kv::MESSAGE_STAYS);
  kv::merge_search_file("APPS.LST");
  kv::close_popup_window(kv::librarian_state().message_window);
  kv::close_search_db(kv::search_state().definition);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double import_once() {
  std::filesystem::remove(lists().anchor);
  const auto start = Clock::now();
  const std::string command = kvbench::command(
      {"sqlite3 ", kvbench::quoted(lists().anchor), " < ", kvbench::quoted(lists().import_script), " >/dev/null"});
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_MergeAgainstSqlite3Import(benchmark::State& state) {
  start_librarian();
  lists();
  double merged = 0, imported = 0;
  int run = 0;
  for (auto _ : state) {
    const double m = merge_once();
    const double s = import_once();
    if (s < 0) {
      state.SkipWithError("sqlite3 could not import the rows (is the sqlite3 program installed?)");
      return;
    }
    std::printf("run %d: merge %.2f s, sqlite3 import %.2f s, ratio %.2f\n", ++run, m, s, m / s);
    merged += m;
    imported += s;
    state.SetIterationTime(m);
  }
  kv::reset_search_state();
  kv::open_search_db(kv::search_state().definition, 0);
  const int32_t count = isam::active_records(kv::SEARCH_DATA_FILE);
  kv::close_search_db(kv::search_state().definition);
  if (count != APPLICATIONS) state.SkipWithError("the merge did not add every record");
  state.counters["records"] = count;
  state.counters["x_sqlite3"] = merged / imported;
}
BENCHMARK(BM_MergeAgainstSqlite3Import)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

// An SQLite walk through every row of the anchor table in the order of one
// of its indexes, the rows' ids collected as the sort order collects
// positions.
double anchor_walk(sqlite3* db, const char* column) {
  const std::string sql = std::string("SELECT rowid FROM apps ORDER BY ") + column;
  sqlite3_stmt* stmt = nullptr;
  const auto start = Clock::now();
  sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
  std::vector<int64_t> ids;
  while (sqlite3_step(stmt) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(stmt, 0));
  sqlite3_finalize(stmt);
  benchmark::DoNotOptimize(ids.data());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_BuildSortOrder(benchmark::State& state) {
  start_librarian();
  lists();
  const std::filesystem::path folder = kvbench::temp_folder();
  if (!std::filesystem::exists(folder / "FSEARCH.DAT")) merge_once();
  if (!std::filesystem::exists(lists().anchor)) import_once();
  kv::reset_search_state();
  kv::open_search_db(kv::search_state().definition, 0);
  sqlite3* anchor = nullptr;
  sqlite3_open_v2(lists().anchor.c_str(), &anchor, SQLITE_OPEN_READONLY, nullptr);
  const int key = static_cast<int>(state.range(0));
  const char* column = key == kv::KEY_PROGRAM ? "program" : key == kv::KEY_COMPANY ? "company" : "category";
  kv::search_state().sort_key = key;
  double built = 0, walked = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    kv::build_sort_order();
    const double b = std::chrono::duration<double>(Clock::now() - start).count();
    const double w = anchor_walk(anchor, column);
    built += b;
    walked += w;
    state.SetIterationTime(b);
  }
  sqlite3_close(anchor);
  if (kv::search_state().sort_positions.size() != static_cast<size_t>(APPLICATIONS)) {
    state.SkipWithError("the sort order misses records");
  }
  kv::close_search_db(kv::search_state().definition);
  state.counters["ms"] = built / static_cast<double>(state.iterations()) * 1000;
  state.counters["x_sqlite_walk"] = built / walked;
}
BENCHMARK(BM_BuildSortOrder)
    ->Arg(kv::KEY_PROGRAM)
    ->Arg(kv::KEY_COMPANY)
    ->Arg(kv::KEY_CATEGORY)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
