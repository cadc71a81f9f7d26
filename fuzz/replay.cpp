// Every reader of the fuzz targets over a few inputs that reach its main
// paths: the files the tests keep (given as arguments), a few made here,
// and the empty input. Built in the ordinary build and run as a test, so
// that the readers keep compiling with the warnings that are errors there
// and meet the sanitizers of the ASan build; the fuzz targets run them
// over random inputs.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "fuzz/readers.h"

namespace {

std::vector<std::vector<uint8_t>> seeds(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> out = {{}, {0x1A}, {'\r', '\n', 0x1B, '[', 'A', '%', '1', '|', '>'}};
  std::mt19937 random(1995);
  for (size_t size : {37u, 1058u, 1500u, 5000u}) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    out.push_back(std::move(bytes));
  }
  for (const std::string text : {"C=/srv/kelvara;D=../home/./ann//x;A=", "101,202,303,404,505", "C,D, e,F,,Z,C",
                                 "MAIN /D3 /L /S2/1500/3/17", "@ECHO OFF\r\nKVSHELL \xFF   %1 %2\r\nECHO \"a|b\" > X\x1A"}) {
    out.emplace_back(text.begin(), text.end());
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::vector<uint8_t>> inputs = seeds(argc, argv);
  for (const kvfuzz::FuzzReader& reader : kvfuzz::fuzz_readers()) {
    kvfuzz::start_target(reader.name);
    for (const std::vector<uint8_t>& input : inputs) kvfuzz::run_target(input.data(), input.size());
    std::printf("%s: %zu inputs\n", reader.name, inputs.size());
  }
  return 0;
}
