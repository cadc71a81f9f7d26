// DOS path resolution and directory searches over a folder of 100,000 host
// files: a name that exists costs a stat or two, in a folder seen before or
// not (goal: the first open in a fresh program under 1 ms, beside stat()
// timed in the same loop); a name that does not exist costs one scan, and
// none in the next program where the folder store is shared.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/bench_support.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/dos_state.h"
#include "platform/machine.h"

namespace {

constexpr int kFiles = 100000;

// A drive C: whose folder DATA holds kFiles files, on a machine of its own.
class BigFolder {
 public:
  BigFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    folder_ = root_ + "/data";
    std::filesystem::create_directory(folder_);
    for (int i = 0; i < kFiles; ++i) {
      std::string name = folder_ + "/" + file_name(i);
      int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::write(fd, "x", 1) != 1) throw std::runtime_error("cannot write " + name);
      ::close(fd);
    }
    // A folder changed a moment ago is read again at every use (its mtime
    // could hide a change made in the same tick); this one is old.
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    utimensat(AT_FDCWD, folder_.c_str(), times, 0);

    pc::install_machine(std::make_unique<pc::Machine>(pc::MachineProfile{}, std::make_unique<pc::FakeClock>()));
    dos::Settings settings;
    settings.drives['C'] = root_;
    settings.host_environment.emplace();
    pc::machine().set_dos_settings(settings);
    dos::host_path("C:\\DATA\\F000000.DAT");  // the folder is now seen
  }
  ~BigFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  static std::string file_name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%06d.dat", i);
    return name;
  }
  const std::string& folder() const { return folder_; }
  const std::string& root() const { return root_; }
  // A new program's DOS: nothing of the folder known yet, but what the
  // store at `store` (when given) shares.
  void fresh_program(const std::string& store = {}) const {
    dos::Settings settings;
    settings.drives['C'] = root_;
    settings.host_environment.emplace();
    if (!store.empty()) settings.folder_store = store;
    pc::machine().set_dos_settings(settings);
  }

 private:
  std::string root_;
  std::string folder_;
};

BigFolder& big_folder() {
  static BigFolder folder;
  return folder;
}

uint64_t scans() { return dos::kernel_state().folders.scans(); }

void BM_ResolveNameInSeenFolder(benchmark::State& state) {
  big_folder();
  uint64_t before = scans();
  int i = 0;
  for (auto _ : state) {
    std::string path = "C:\\DATA\\F" + std::to_string(kFiles * 10 + (i++ * 7919) % kFiles).substr(1) + ".DAT";
    auto host = dos::host_path(path);
    benchmark::DoNotOptimize(host);
  }
  state.counters["scans"] = static_cast<double>(scans() - before);
}
BENCHMARK(BM_ResolveNameInSeenFolder);

void BM_OpenAndCloseInSeenFolder(benchmark::State& state) {
  big_folder();
  for (auto _ : state) {
    dos::Handle h = -1;
    if (dos::open_file("C:\\DATA\\F047110.DAT", dos::kOpenRead, h) != dos::kOk) state.SkipWithError("open failed");
    dos::close_file(h);
  }
}
BENCHMARK(BM_OpenAndCloseInSeenFolder);

void BM_FindFirstMatchingOneName(benchmark::State& state) {
  big_folder();
  dos::FindData dta;
  for (auto _ : state) {
    if (dos::find_first("C:\\DATA\\F047110.*", 0x27, dta) != dos::kOk) state.SkipWithError("no match");
    benchmark::DoNotOptimize(dta);
  }
}
BENCHMARK(BM_FindFirstMatchingOneName);

void BM_FindWalkOfWholeFolder(benchmark::State& state) {
  big_folder();
  int64_t entries = 0;
  for (auto _ : state) {
    dos::FindData dta;
    uint16_t error = dos::find_first("C:\\DATA\\*.*", 0x27, dta);
    while (error == dos::kOk) {
      ++entries;
      error = dos::find_next(dta);
    }
  }
  state.SetItemsProcessed(entries);
}
BENCHMARK(BM_FindWalkOfWholeFolder)->Unit(benchmark::kMillisecond);

// The first open of a file in a program that has not seen the folder,
// beside a stat() of the same file, run by run.
void BM_FirstOpenInAFreshProgram(benchmark::State& state) {
  const BigFolder& big = big_folder();
  const std::string host = big.folder() + "/" + BigFolder::file_name(47110);
  kvbench::Anchored times("stat");
  for (auto _ : state) {
    big.fresh_program();
    auto start = std::chrono::steady_clock::now();
    dos::Handle h = -1;
    if (dos::open_file("C:\\DATA\\F047110.DAT", dos::kOpenRead, h) != dos::kOk) state.SkipWithError("open failed");
    dos::close_file(h);
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ours);
    start = std::chrono::steady_clock::now();
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0) state.SkipWithError("stat failed");
    times.add(ours, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["scans"] = static_cast<double>(scans());
  times.report_ratio(state);
}
BENCHMARK(BM_FirstOpenInAFreshProgram)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// A missing name in a fresh program: the scan that proves it absent
// (argument 0), or the store shared with the program before (1).
void BM_FirstMissingNameInAFreshProgram(benchmark::State& state) {
  const BigFolder& big = big_folder();
  const std::string store = state.range(0) != 0 ? big.root() + "/kv-folders" : std::string();
  uint64_t total_scans = 0;
  for (auto _ : state) {
    big.fresh_program(store);
    dos::Handle h = -1;
    if (dos::open_file("C:\\DATA\\MISSING.DAT", dos::kOpenRead, h) != dos::kFileNotFound) {
      state.SkipWithError("the missing name was found");
    }
    total_scans += scans();
  }
  state.counters["scans_per_run"] = static_cast<double>(total_scans) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstMissingNameInAFreshProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// For scale: a scan of the whole folder, as a search through it needs.
void BM_ScanOfTheFolder(benchmark::State& state) {
  const std::string& folder = big_folder().folder();
  for (auto _ : state) {
    dos::kernel_state().folders.forget(folder);
    std::shared_ptr<const dos::FolderListing> listing;
    dos::kernel_state().folders.listing(folder, listing);
    benchmark::DoNotOptimize(listing);
  }
}
BENCHMARK(BM_ScanOfTheFolder)->Unit(benchmark::kMillisecond);

}  // namespace
