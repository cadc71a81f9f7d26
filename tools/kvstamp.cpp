// kvstamp: the build step after linking one of the system's own programs.
// It writes the program file's length and first-block check value into the
// reserved block the file carries, so that the shell can compare the file
// with them at a first start. Only the eight bytes of the values change;
// the file keeps its length.
//
//   kvstamp FILE...

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/builtin_statistics.h"

namespace {

int stamp(const char* path) {
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "kvstamp: cannot read %s\n", path);
      return 1;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t block = kv::find_statistics_block(bytes);
  if (block == kv::NO_OWN_BLOCK || !kv::stamp_statistics(bytes)) {
    std::fprintf(stderr, "kvstamp: %s holds no single statistics block beyond its first %zu bytes\n", path,
                 kv::OWN_BLOCK_EARLIEST);
    return 1;
  }
  // In place, without truncating: the file's mode and length stay.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  const size_t from = block + kv::OWN_BLOCK_LENGTH_OFFSET;
  out.seekp(static_cast<std::streamoff>(from));
  out.write(reinterpret_cast<const char*>(bytes.data() + from), 8);
  out.close();
  if (!out) {
    std::fprintf(stderr, "kvstamp: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kvstamp FILE...\n");
    return 2;
  }
  int result = 0;
  for (int i = 1; i < argc; ++i) result |= stamp(argv[i]);
  return result;
}
