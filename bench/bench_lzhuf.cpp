// Expansion throughput of LZHUF distribution files: a 10 MB text packed by
// the test encoder. BM_LzhufExpandFileToFile is the routine itself, from
// DOS file to DOS file with its percentage on the screen, against
// `gzip -d` of the same text from file to file (BM_GzipToFile); the others
// show the decoder alone, to /dev/null and in memory, against gzip to
// /dev/null. Goal: at most 3 times gzip's time (the x_gzip column, against
// gzip doing the same kind of run).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "common/lzhuf_decoder.h"
#include "common/lzhuf_expand.h"
#include "tools/lzhuf_encoder.h"

namespace {

constexpr std::size_t TEXT_SIZE = 10u * 1024 * 1024;

// Words of a 3,000-word vocabulary picked by a Zipf-like law, in CR LF lines
// of about 70 columns: close to the text files a menu system ships.
std::vector<std::uint8_t> make_text() {
  std::mt19937 rng(11);
  std::vector<std::string> words;
  for (int i = 0; i < 3000; ++i) {
    std::string w;
    for (unsigned len = 1 + rng() % 10; len > 0; --len) w += static_cast<char>('a' + rng() % 26);
    if (i % 17 == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    words.push_back(w);
  }
  std::vector<double> weights;
  for (std::size_t i = 0; i < words.size(); ++i) weights.push_back(1.0 / static_cast<double>(i + 1));
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  std::vector<std::uint8_t> text;
  text.reserve(TEXT_SIZE + 100);
  std::size_t column = 0;
  while (text.size() < TEXT_SIZE) {
    const std::string& w = words[pick(rng)];
    text.insert(text.end(), w.begin(), w.end());
    column += w.size() + 1;
    if (column > 70) {
      text.insert(text.end(), {'.', '\r', '\n'});
      column = 0;
    } else {
      text.push_back(' ');
    }
  }
  text.resize(TEXT_SIZE);
  return text;
}

struct LzhufData {
  std::filesystem::path text_file, gzip_file, packed_file, gunzipped_file, expanded_file;
  std::vector<std::uint8_t> text, packed;
  double gzip_seconds = -1;
  double gzip_to_file_seconds = -1;

  LzhufData()
      : text_file(kvbench::temp_folder() / "README.TXT"),
        gzip_file(kvbench::temp_folder() / "README.TXT.gz"),
        packed_file(kvbench::temp_folder() / "README.KV5"),
        gunzipped_file(kvbench::temp_folder() / "GUNZIP.TXT"),
        expanded_file(kvbench::temp_folder() / "EXPANDED.TXT"),
        text(make_text()),
        packed(kv::lzhuf_encode(text)) {
    std::ofstream(text_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
    std::ofstream(packed_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    if (std::system(kvbench::command({"gzip -c ", kvbench::quoted(text_file), " > ", kvbench::quoted(gzip_file)}).c_str()) == 0) {
      gzip_seconds = kvbench::time_command(gzip_command());
      gzip_to_file_seconds = kvbench::time_command(gzip_to_file_command());
    }
  }
  std::string gzip_command() const {
    return kvbench::command({"gzip -d -c ", kvbench::quoted(gzip_file), " > /dev/null"});
  }
  std::string gzip_to_file_command() const {
    return kvbench::command({"gzip -d -c ", kvbench::quoted(gzip_file), " > ", kvbench::quoted(gunzipped_file)});
  }
};

LzhufData& data() {
  static LzhufData d;
  return d;
}

class FileSource : public kv::LzhufByteSource {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {}
  long read(std::span<std::uint8_t> buffer) override {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), f_);
    return std::ferror(f_) ? -1 : static_cast<long>(n);
  }

 private:
  std::FILE* f_;
};

class FileSink : public kv::LzhufByteSink {
 public:
  explicit FileSink(std::FILE* f) : f_(f) {}
  bool write(std::span<const std::uint8_t> bytes) override {
    return std::fwrite(bytes.data(), 1, bytes.size(), f_) == bytes.size();
  }

 private:
  std::FILE* f_;
};

class CountingSink : public kv::LzhufByteSink {
 public:
  bool write(std::span<const std::uint8_t> bytes) override {
    count += bytes.size();
    return true;
  }
  std::size_t count = 0;
};

// `to_file`: measured against gzip writing a file, else against gzip
// writing to /dev/null.
void report(benchmark::State& state, double seconds, bool to_file = false) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TEXT_SIZE));
  const double gzip_seconds = to_file ? data().gzip_to_file_seconds : data().gzip_seconds;
  if (gzip_seconds > 0 && state.iterations() > 0) {
    state.counters["x_gzip"] = seconds / static_cast<double>(state.iterations()) / gzip_seconds;
  }
  state.counters["packed_pct"] = 100.0 * static_cast<double>(data().packed.size()) / TEXT_SIZE;
}

// The routine KVSETUP and APPSCOUT call: DOS file to DOS file, the
// percentage on the screen.
void BM_LzhufExpandFileToFile(benchmark::State& state) {
  const LzhufData& d = data();
  kvbench::use_temp_folder_as_drive_c();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int result = kv::lzhuf_expand("C:\\README.KV5", "C:\\EXPANDED.TXT", 20, 40, 15, 1);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::error_code ec;
    if (result != 0 || std::filesystem::file_size(d.expanded_file, ec) != TEXT_SIZE) {
      state.SkipWithError("expansion failed");
    }
  }
  report(state, seconds, true);
}
BENCHMARK(BM_LzhufExpandFileToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GzipToFile(benchmark::State& state) {
  const LzhufData& d = data();
  if (d.gzip_to_file_seconds < 0) {
    state.SkipWithError("gzip is not available");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(d.gzip_to_file_command().c_str()) != 0) state.SkipWithError("gzip failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  report(state, seconds, true);
}
BENCHMARK(BM_GzipToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the expansion of a distribution file does: the file in 59,999-byte
// pieces, the output in 27,999-byte pieces.
void BM_ExpandFileToDevNull(benchmark::State& state) {
  const LzhufData& d = data();  // made before the clock runs
  kv::LzhufDecoder decoder;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(d.packed_file.c_str(), "rb");
    std::FILE* out = std::fopen("/dev/null", "wb");
    if (!in || !out) {
      state.SkipWithError("cannot open the files");
      break;
    }
    std::setvbuf(in, nullptr, _IONBF, 0);
    std::setvbuf(out, nullptr, _IONBF, 0);
    FileSource source(in);
    FileSink sink(out);
    long last = 0;
    const int result = kv::expand_lzhuf_stream(decoder, source, static_cast<std::uint32_t>(d.packed.size()), sink,
                                               [&](long p) { last = p; });
    std::fclose(in);
    std::fclose(out);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 0 || last != 100) state.SkipWithError("expansion failed");
  }
  report(state, seconds);
}
BENCHMARK(BM_ExpandFileToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

// The decoder alone, memory to memory.
void BM_ExpandMemory(benchmark::State& state) {
  const LzhufData& d = data();
  kv::LzhufDecoder decoder;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    kv::LzhufMemorySource source(d.packed);
    CountingSink sink;
    const int result =
        kv::expand_lzhuf_stream(decoder, source, static_cast<std::uint32_t>(d.packed.size()), sink, nullptr);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 0 || sink.count != TEXT_SIZE) state.SkipWithError("expansion failed");
  }
  report(state, seconds);
}
BENCHMARK(BM_ExpandMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GzipToDevNull(benchmark::State& state) {
  const LzhufData& d = data();
  if (d.gzip_seconds < 0) {
    state.SkipWithError("gzip is not available");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(d.gzip_command().c_str()) != 0) state.SkipWithError("gzip failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  report(state, seconds);
}
BENCHMARK(BM_GzipToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

// The test encoder, for scale; not part of any program.
void BM_EncodeMemory(benchmark::State& state) {
  const LzhufData& d = data();
  for (auto _ : state) benchmark::DoNotOptimize(kv::lzhuf_encode(d.text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TEXT_SIZE));
}
BENCHMARK(BM_EncodeMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
