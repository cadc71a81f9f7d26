// The file browser's tree scan of a drive of 51,021 directories (20 x 50 x
// 50 below the root, built here), written to the drive's tree cache in one
// sweep, against `find DIR -type d | wc -l` on the same tree; both in the
// same loop, run by run, with the ratio printed. Goal: the scan within 2
// times find (the x_find column). Then the browse after it: the tree read
// back from the cache, against `cat` of the cache file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "common/config_defaults.h"
#include "common/program_paths.h"
#include "maint/maintenance_state.h"
#include "maint/tree_cache.h"
#include "maint/tree_scan.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/scroll_list.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TOP = 20;
constexpr int MIDDLE = 50;
constexpr int LEAVES = 50;
constexpr long DIRECTORIES = 1 + TOP + TOP * MIDDLE + TOP * MIDDLE * LEAVES;

// Drive C: holds the tree, drive D: the temporary directory with the cache.
struct BigTree {
  std::filesystem::path root = kvbench::temp_folder() / "tree";
  std::filesystem::path temp = kvbench::temp_folder() / "tmp";

  BigTree() {
    std::filesystem::create_directories(temp);
    char name[16];
    for (int t = 0; t < TOP; ++t) {
      std::snprintf(name, sizeof name, "T%02d", t);
      const std::filesystem::path top = root / name;
      for (int m = 0; m < MIDDLE; ++m) {
        std::snprintf(name, sizeof name, "M%02d", m);
        const std::filesystem::path middle = top / name;
        for (int l = 0; l < LEAVES; ++l) {
          std::snprintf(name, sizeof name, "L%02d", l);
          std::filesystem::create_directories(middle / name);
        }
      }
    }
    pc::install_machine(std::make_unique<pc::Machine>(pc::MachineProfile{}, std::make_unique<pc::FakeClock>()));
    dos::Settings settings;
    settings.drives['C'] = root.string();
    settings.drives['D'] = temp.string();
    settings.host_environment.emplace();
    pc::machine().set_dos_settings(settings);
    kv::default_config(kv::config());
    kv::program_paths()[kv::PATH_TEMP_DIRECTORY] = "D:\\";
  }
};

BigTree& tree() {
  static BigTree t;
  return t;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A fresh tree pane over the browser's layout.
void set_up_pane(kv::ScrollList& pane) {
  pane.flags = kv::LIST_TREE;
  pane.window = {2, 30, 22, 62};
}

// One browse of drive C: scanned (a cache from an earlier run is not
// trusted) or read back from this run's cache. The number of directories.
int load_tree(bool scan) {
  if (scan) kv::maintenance_state().tree_cache_drives = 0;
  kv::ScrollList pane;
  kv::ScrollList files;
  set_up_pane(pane);
  kv::TreeCacheFile cache;
  int rebuild = 0;
  std::string path;
  if (kv::open_tree_cache(cache, 'C', rebuild, path) == 0 || rebuild != (scan ? 1 : 0)) return -1;
  std::string no_name;
  if (kv::load_drive_tree('C', "", no_name, cache, pane, files, rebuild) != kv::TREE_LOADED) return -1;
  return pane.count;
}

// Seconds of one run of a shell command whose output is a count, and the
// count.
double time_count(const std::string& command, long& count) {
  const auto start = Clock::now();
  std::FILE* out = popen(command.c_str(), "r");
  count = -1;
  if (out == nullptr || std::fscanf(out, "%ld", &count) != 1) count = -1;
  if (out != nullptr) pclose(out);
  return seconds_since(start);
}

void BM_TreeScanAgainstFind(benchmark::State& state) {
  tree();
  const std::string find = kvbench::command({"find ", kvbench::quoted(tree().root), " -type d | wc -l"});
  const std::filesystem::path cache_file = tree().temp / "CDIRFILE.KV5";
  double scanned = 0, found = 0;
  int run = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const int count = load_tree(true);
    const double s = seconds_since(start);
    long listed = 0;
    const double f = time_count(find, listed);
    if (count != DIRECTORIES || listed != DIRECTORIES) {
      state.SkipWithError("the scan or find did not see every directory");
      return;
    }
    if (std::filesystem::file_size(cache_file) != static_cast<uintmax_t>(DIRECTORIES) * kv::TREE_CACHE_RECORD_SIZE) {
      state.SkipWithError("the cache file does not hold one record per directory");
      return;
    }
    std::printf("run %d: tree scan %.3f s, find %.3f s, ratio %.2f\n", ++run, s, f, s / f);
    scanned += s;
    found += f;
    state.SetIterationTime(s);
  }
  state.counters["directories"] = static_cast<double>(DIRECTORIES);
  state.counters["x_find"] = scanned / found;
}
BENCHMARK(BM_TreeScanAgainstFind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TreeFromCacheAgainstCat(benchmark::State& state) {
  tree();
  if (load_tree(true) != DIRECTORIES) {
    state.SkipWithError("the scan did not see every directory");
    return;
  }
  const std::string cat =
      kvbench::command({"cat ", kvbench::quoted(tree().temp / "CDIRFILE.KV5"), " | wc -c"});
  double read = 0, catted = 0;
  int run = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const int count = load_tree(false);
    const double r = seconds_since(start);
    long bytes = 0;
    const double c = time_count(cat, bytes);
    if (count != DIRECTORIES || bytes != DIRECTORIES * static_cast<long>(kv::TREE_CACHE_RECORD_SIZE)) {
      state.SkipWithError("the cache did not give the whole tree back");
      return;
    }
    std::printf("run %d: tree from cache %.3f s, cat %.3f s, ratio %.2f\n", ++run, r, c, r / c);
    read += r;
    catted += c;
    state.SetIterationTime(r);
  }
  state.counters["x_cat"] = read / catted;
}
BENCHMARK(BM_TreeFromCacheAgainstCat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
