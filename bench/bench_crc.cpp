// Throughput of the file-integrity statistics over a 100 MB file, against
// just reading the file. BM_FileStatistics is the routine itself (kind 3,
// all blocks, through the DOS layer), without and with its progress dots;
// the others show where its time goes: the CRC of 10,240-byte blocks in
// memory, and host reads of one block or twenty blocks per call (the
// argument, in bytes) with and without the CRC.
// Goal: BM_FileStatistics within 1.5 times `cat file > /dev/null` (the
// x_cat column: each run beside a run of cat made right after it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "common/crc16.h"
#include "common/crc16_paths.h"
#include "common/file_statistics.h"

namespace {

constexpr std::size_t FILE_SIZE = 100u * 1024 * 1024;
constexpr std::size_t BLOCK = 10240;

struct CrcData {
  std::filesystem::path file;
  std::vector<std::uint8_t> bytes;

  CrcData() : file(kvbench::temp_folder() / "PROGRAM.EXE"), bytes(FILE_SIZE) {
    std::mt19937_64 rng(1);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      const std::uint64_t v = rng();
      for (int k = 0; k < 8; ++k) bytes[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  std::string cat_command() const { return kvbench::command({"cat ", kvbench::quoted(file), " > /dev/null"}); }
};

CrcData& data() {
  static CrcData d;
  return d;
}

template <typename Crc>
std::uint16_t blocks_of_memory(std::span<const std::uint8_t> bytes, Crc crc) {
  std::uint16_t all = 0;
  for (std::size_t i = 0; i < bytes.size(); i += BLOCK) {
    all ^= crc(std::span<const std::uint8_t>(bytes.data() + i, std::min(BLOCK, bytes.size() - i)));
  }
  return all;
}

// Reads the file `piece` bytes (a multiple of a block) per read; with
// `crc` also takes each block's CRC.
std::uint16_t read_file(const std::filesystem::path& file, std::size_t piece, bool crc) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return 0;
  std::setvbuf(f, nullptr, _IONBF, 0);
  std::vector<std::uint8_t> buffer(piece);
  std::uint16_t all = 0;
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, piece, f);
    if (n == 0) break;
    if (crc) all ^= blocks_of_memory(std::span<const std::uint8_t>(buffer.data(), n), kv::crc16);
  }
  std::fclose(f);
  return all;
}

// Each iteration runs `ours` and then cat over the same file, so every
// x_cat ratio compares two runs made one after the other; the iteration's
// time is ours alone.
template <typename Run>
void against_cat(benchmark::State& state, Run ours) {
  data();  // made before the clock runs
  const std::string cat = data().cat_command();
  kvbench::Anchored times("cat");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ours();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    times.add(seconds, kvbench::time_command(cat));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_SIZE));
  times.report_ratio(state);
}

void BM_Crc16Memory(benchmark::State& state) {
  const auto& bytes = data().bytes;
  for (auto _ : state) benchmark::DoNotOptimize(blocks_of_memory(bytes, kv::crc16));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_SIZE));
}
BENCHMARK(BM_Crc16Memory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Crc16FoldedMemory(benchmark::State& state) {
  if (!kv::crc16_paths::folding_supported()) {
    state.SkipWithError("no carry-less multiply");
    return;
  }
  const auto& bytes = data().bytes;
  for (auto _ : state) benchmark::DoNotOptimize(blocks_of_memory(bytes, kv::crc16_paths::crc16_folded));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_SIZE));
}
BENCHMARK(BM_Crc16FoldedMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Crc16SlicedMemory(benchmark::State& state) {
  const auto& bytes = data().bytes;
  for (auto _ : state) benchmark::DoNotOptimize(blocks_of_memory(bytes, kv::crc16_paths::crc16_sliced));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_SIZE));
}
BENCHMARK(BM_Crc16SlicedMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bitwise routine over the first 10 MB only, for scale.
void BM_Crc16BitwiseMemory(benchmark::State& state) {
  const std::span<const std::uint8_t> part(data().bytes.data(), FILE_SIZE / 10);
  for (auto _ : state) {
    std::uint16_t reg = 0;
    for (std::uint8_t b : part) reg = kv::crc16_update(reg, b);
    benchmark::DoNotOptimize(reg);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * part.size()));
}
BENCHMARK(BM_Crc16BitwiseMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatToDevNull(benchmark::State& state) {
  const std::string command = data().cat_command();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_SIZE));
}
BENCHMARK(BM_CatToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFile(benchmark::State& state) {
  against_cat(state, [&] {
    benchmark::DoNotOptimize(read_file(data().file, static_cast<std::size_t>(state.range(0)), false));
  });
}
BENCHMARK(BM_ReadFile)->Arg(BLOCK)->Arg(20 * BLOCK)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ReadFileAndCrc16(benchmark::State& state) {
  const std::uint16_t expected = blocks_of_memory(data().bytes, kv::crc16);
  against_cat(state, [&] {
    if (read_file(data().file, static_cast<std::size_t>(state.range(0)), true) != expected) {
      state.SkipWithError("CRC differs from the memory run");
    }
  });
}
BENCHMARK(BM_ReadFileAndCrc16)->Arg(BLOCK)->Arg(20 * BLOCK)->Unit(benchmark::kMillisecond)->UseManualTime();

// The check values the statistics must give for the file: the first
// 1,024 bytes, then blocks of 10,240.
std::uint32_t expected_all_blocks_check() {
  const std::span<const std::uint8_t> bytes(data().bytes);
  const std::uint16_t first = kv::crc16(bytes.first(1024));
  return static_cast<std::uint32_t>(first ^ blocks_of_memory(bytes.subspan(1024), kv::crc16)) + 1;
}

// The argument is the progress row (0: none).
void BM_FileStatistics(benchmark::State& state) {
  const std::uint32_t expected = expected_all_blocks_check();
  kvbench::use_temp_folder_as_drive_c();
  const int row = static_cast<int>(state.range(0));
  against_cat(state, [&] {
    std::uint32_t length = 0, first = 0, all = 0;
    const int result = kv::file_statistics("C:\\PROGRAM.EXE", length, first, all, kv::STATISTICS_ALL_BLOCKS, row);
    if (result != 0 || length != FILE_SIZE || all != expected) state.SkipWithError("statistics differ from the memory run");
  });
}
BENCHMARK(BM_FileStatistics)->Arg(0)->Arg(24)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
