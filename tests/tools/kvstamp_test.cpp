// The build's stamping rule, on stand-ins of a shell and a KVSETUP built
// without a KVUSAGE: each carries its own statistics, and the shell also
// those of the KVSETUP it was built with, and zeros for the missing
// KVUSAGE.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/builtin_statistics.h"

namespace {

std::vector<uint8_t> read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StampingRule, TheShellCarriesItsOwnStatisticsAndThoseOfTheProgramsBuiltWithIt) {
  const std::vector<uint8_t> shell = read_host(KV_STANDIN_SHELL);
  const std::vector<uint8_t> setup = read_host(KV_STANDIN_SETUP);
  ASSERT_GT(setup.size(), 1024u);
  ASSERT_NE(kv::statistics_of_bytes(shell), kv::statistics_of_bytes(setup));
  const size_t shell_block = kv::find_statistics_block(shell);
  const size_t setup_block = kv::find_statistics_block(setup);
  ASSERT_NE(shell_block, kv::NO_OWN_BLOCK);
  ASSERT_NE(setup_block, kv::NO_OWN_BLOCK);

  EXPECT_EQ(kv::block_statistics(shell, shell_block, kv::STAMP_OWN), kv::statistics_of_bytes(shell));
  EXPECT_EQ(kv::block_statistics(shell, shell_block, kv::STAMP_SETUP), kv::statistics_of_bytes(setup));
  EXPECT_EQ(kv::block_statistics(shell, shell_block, kv::STAMP_USAGE), kv::BuiltinStatistics{})
      << "no KVUSAGE was built";
  EXPECT_EQ(kv::block_statistics(setup, setup_block, kv::STAMP_OWN), kv::statistics_of_bytes(setup));
  EXPECT_EQ(kv::block_statistics(setup, setup_block, kv::STAMP_SETUP), kv::BuiltinStatistics{})
      << "only the shell carries the others";
}

}  // namespace
