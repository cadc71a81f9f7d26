// kvstamp: the build step after linking one of the system's own programs.
// It writes the program file's length and first-block check value into the
// reserved block the file carries, so that the shell can compare the file
// with them at a first start; with --setup and --usage it writes those of
// the KVSETUP and KVUSAGE the build made beside it as well (into the
// shell). Only the values of the block change; the file keeps its length
// and its first block.
//
//   kvstamp [--setup KVSETUP] [--usage KVUSAGE] FILE...

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "common/builtin_statistics.h"

namespace {

std::optional<std::vector<uint8_t>> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kvstamp: cannot read %s\n", path);
    return std::nullopt;
  }
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Companions = std::vector<std::pair<kv::StampSlot, kv::BuiltinStatistics>>;

int stamp(const char* path, const Companions& companions) {
  std::optional<std::vector<uint8_t>> bytes = read_file(path);
  if (!bytes) return 1;
  const size_t block = kv::find_statistics_block(*bytes);
  bool stamped = block != kv::NO_OWN_BLOCK && kv::stamp_statistics(*bytes);
  for (const auto& [slot, statistics] : companions) stamped = stamped && kv::stamp_statistics(*bytes, slot, statistics);
  if (!stamped) {
    std::fprintf(stderr, "kvstamp: %s holds no single statistics block beyond its first %zu bytes\n", path,
                 kv::OWN_BLOCK_EARLIEST);
    return 1;
  }
  // In place, without truncating: the file's mode and length stay.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  const size_t from = block + kv::OWN_BLOCK_LENGTH_OFFSET;
  out.seekp(static_cast<std::streamoff>(from));
  out.write(reinterpret_cast<const char*>(bytes->data() + from), kv::OWN_BLOCK_VALUES_SIZE);
  out.close();
  if (!out) {
    std::fprintf(stderr, "kvstamp: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Companions companions;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    const bool setup = std::strcmp(argv[i], "--setup") == 0;
    if (setup || std::strcmp(argv[i], "--usage") == 0) {
      if (++i == argc) break;
      const std::optional<std::vector<uint8_t>> bytes = read_file(argv[i]);
      if (!bytes) return 1;
      companions.emplace_back(setup ? kv::STAMP_SETUP : kv::STAMP_USAGE, kv::statistics_of_bytes(*bytes));
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: kvstamp [--setup KVSETUP] [--usage KVUSAGE] FILE...\n");
    return 2;
  }
  int result = 0;
  for (const char* file : files) result |= stamp(file, companions);
  return result;
}
