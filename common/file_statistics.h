#pragma once
// The file-integrity statistics of a program file ("Virus Detection"): its
// length and two CRC-16 check values, recorded by KVSETUP in MENU.DAT and
// MENU.CNF and compared by the shell before it starts the program.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t FILE_STATISTICS_SIZE = 12;

struct FileStatistics {
  uint32_t file_length = 0;        // 0: no statistics recorded
  uint32_t first_block_check = 0;  // CRC of the first block + 1; 0 when not computed
  uint32_t all_blocks_check = 0;   // XOR of every block's CRC, + 1; 0 when not computed

  friend bool operator==(const FileStatistics&, const FileStatistics&) = default;
};

template <>
struct RecordLayout<FileStatistics> {
  using R = FileStatistics;
  static constexpr size_t size = FILE_STATISTICS_SIZE;
  static constexpr auto fields = std::make_tuple(field("file_length", 0, &R::file_length),
                                                 field("first_block_check", 4, &R::first_block_check),
                                                 field("all_blocks_check", 8, &R::all_blocks_check));
};
static_assert(layout_is_exact<FileStatistics>());

// What `file_statistics` computes (its kind argument).
constexpr int STATISTICS_LENGTH = 1;       // the length only; both checks stay 0
constexpr int STATISTICS_FIRST_BLOCK = 2;  // and the first-block check; the all-blocks check is 1
constexpr int STATISTICS_ALL_BLOCKS = 3;   // all three

// The first block is short so that the kind that needs only it reads
// little; every later block is 10,240 bytes, the last one shorter.
constexpr uint32_t STATISTICS_FIRST_BLOCK_SIZE = 1024;
constexpr uint32_t STATISTICS_BLOCK_SIZE = 10240;

// Computes the statistics of the file at the DOS path `path`. The check
// outputs are set to 0 first. Result 0 when computed; 1 when the file
// cannot be opened or a read fails, with both checks 0 and `length` left
// as it was (a read error is never reported as the statistics of part of
// the file); -1 for a kind other than 1 to 3. With a progress row above 0
// a row of dots moves at columns 35-44 of that row while the file is read.
int file_statistics(std::string_view path, uint32_t& length, uint32_t& first_block_check,
                    uint32_t& all_blocks_check, int kind, int progress_row);

}  // namespace kv
