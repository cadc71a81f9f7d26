// kvpack SOURCE TARGET: compresses a file into an LZHUF distribution file
// (.KV5: 4-byte expanded length, then the bit stream) as the system's
// retrieval utilities expand them. A build tool for demonstration disks.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "tools/lzhuf_encoder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kvpack SOURCE TARGET.KV5\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "kvpack: cannot open " << argv[1] << "\n";
    return 1;
  }
  const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    std::cerr << "kvpack: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<std::uint8_t> image;
  try {
    image = kv::lzhuf_encode(data);
  } catch (const std::exception& e) {
    std::cerr << "kvpack: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  out.close();
  if (!out) {
    std::cerr << "kvpack: cannot write " << argv[2] << "\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
