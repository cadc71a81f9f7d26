#pragma once
// File attributes, find-first and the existence test of files. Paths and
// patterns are DOS paths; they go to the DOS layer's typed services, since
// the system's strings do not live in the emulated memory.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The caller's copy of a DOS find-first result.
struct FindData {
  std::array<uint8_t, 21> reserved{};  // the search state DOS keeps
  uint8_t attribute = 0;
  uint16_t time = 0;  // DOS format: hhhhhmmm mmmsssss (seconds / 2)
  uint16_t date = 0;  // DOS format: yyyyyyym mmmddddd (years since 1980)
  uint32_t size = 0;
  // 8.3 name with its terminator; the last byte is a second terminator, so
  // the name is always terminated.
  std::array<char, 14> name{};
};

// The name of a find result as a string.
std::string found_name(const FindData& data);

// Sets a file's attributes (DOS function 4301h): 0 or the DOS error code.
int set_file_attributes(std::string_view path, int attributes);

// DOS find first: 0 and the first match in `find_data`, or the DOS error
// code with `find_data` left as it was. The pattern may hold wildcards;
// `attributes` admits hidden (02h), system (04h) and directory (10h)
// entries besides normal files.
int find_first_file(std::string_view pattern, int attributes, FindData& find_data);

// DOS find next: 0 and the next match of the search that `find_data`
// holds, or the DOS error code (18 when no more entries match).
int find_next_file(FindData& find_data);

// 1 when a file (read-only, hidden, system or plain; never a directory or
// a volume label) matches `path`, else 0. A pattern with wildcards counts
// when anything matches.
int file_exists(std::string_view path);

}  // namespace kv
