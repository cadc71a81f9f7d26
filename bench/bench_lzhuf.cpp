// Expansion throughput of LZHUF distribution files: a 10 MB text packed by
// the test encoder. BM_LzhufExpandFileToFile is the routine itself, from
// DOS file to DOS file with its percentage on the screen, against
// `gzip -d` of the same text from file to file (BM_GzipToFile); the others
// show the decoder alone, to /dev/null and in memory, against gzip to
// /dev/null. Goal: at most 3 times gzip's time (the x_gzip column, against
// gzip doing the same kind of run right after each run).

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
  bool gzip_ready = false;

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
    gzip_ready =
        std::system(kvbench::command({"gzip -c ", kvbench::quoted(text_file), " > ", kvbench::quoted(gzip_file)}).c_str()) == 0;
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

// Each iteration runs `ours` and then gzip the same way (`to_file`: gzip
// writing a file, else to /dev/null), so every x_gzip ratio compares two
// runs made one after the other; the iteration's time is ours alone.
template <typename Run>
void against_gzip(benchmark::State& state, bool to_file, Run ours) {
  const LzhufData& d = data();  // made before the clock runs
  const std::string gzip = to_file ? d.gzip_to_file_command() : d.gzip_command();
  kvbench::Anchored times("gzip");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ours();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (d.gzip_ready) times.add(seconds, kvbench::time_command(gzip));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TEXT_SIZE));
  times.report_ratio(state);
  state.counters["packed_pct"] = 100.0 * static_cast<double>(d.packed.size()) / TEXT_SIZE;
}

// The routine KVSETUP and APPSCOUT call: DOS file to DOS file, the
// percentage on the screen.
void BM_LzhufExpandFileToFile(benchmark::State& state) {
  const LzhufData& d = data();
  kvbench::use_temp_folder_as_drive_c();
  against_gzip(state, true, [&] {
    const int result = kv::lzhuf_expand("C:\\README.KV5", "C:\\EXPANDED.TXT", 20, 40, 15, 1);
    std::error_code ec;
    if (result != 0 || std::filesystem::file_size(d.expanded_file, ec) != TEXT_SIZE) {
      state.SkipWithError("expansion failed");
    }
  });
}
BENCHMARK(BM_LzhufExpandFileToFile)->Unit(benchmark::kMillisecond)->UseManualTime();

// The anchors alone, for scale.
void gzip_alone(benchmark::State& state, const std::string& command) {
  if (!data().gzip_ready) {
    state.SkipWithError("gzip is not available");
    return;
  }
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("gzip failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TEXT_SIZE));
}

void BM_GzipToFile(benchmark::State& state) { gzip_alone(state, data().gzip_to_file_command()); }
BENCHMARK(BM_GzipToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the expansion of a distribution file does: the file in 59,999-byte
// pieces, the output in 27,999-byte pieces.
void BM_ExpandFileToDevNull(benchmark::State& state) {
  const LzhufData& d = data();
  kv::LzhufDecoder decoder;
  against_gzip(state, false, [&] {
    std::FILE* in = std::fopen(d.packed_file.c_str(), "rb");
    std::FILE* out = std::fopen("/dev/null", "wb");
    if (!in || !out) {
      state.SkipWithError("cannot open the files");
      if (in) std::fclose(in);
      if (out) std::fclose(out);
      return;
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
    if (result != 0 || last != 100) state.SkipWithError("expansion failed");
  });
}
BENCHMARK(BM_ExpandFileToDevNull)->Unit(benchmark::kMillisecond)->UseManualTime();

// The decoder alone, memory to memory.
void BM_ExpandMemory(benchmark::State& state) {
  const LzhufData& d = data();
  kv::LzhufDecoder decoder;
  against_gzip(state, false, [&] {
    kv::LzhufMemorySource source(d.packed);
    CountingSink sink;
    const int result =
        kv::expand_lzhuf_stream(decoder, source, static_cast<std::uint32_t>(d.packed.size()), sink, nullptr);
    if (result != 0 || sink.count != TEXT_SIZE) state.SkipWithError("expansion failed");
  });
}
BENCHMARK(BM_ExpandMemory)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GzipToDevNull(benchmark::State& state) { gzip_alone(state, data().gzip_command()); }
BENCHMARK(BM_GzipToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

// The test encoder, for scale; not part of any program.
void BM_EncodeMemory(benchmark::State& state) {
  const LzhufData& d = data();
  for (auto _ : state) benchmark::DoNotOptimize(kv::lzhuf_encode(d.text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TEXT_SIZE));
}
BENCHMARK(BM_EncodeMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
