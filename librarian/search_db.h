#pragma once
// The search database on the ISAM file handler: its file definition, the
// operations that open it and add, update and delete records, and the two
// in-memory structures the browse screen works on: the sort order (the
// record positions in the order of one key, with the first index of each
// leading digit and letter) and the page cache of 100 unscrambled records.

#include <array>
#include <cstdint>
#include <vector>

#include "librarian/search_record.h"
#include "platform/isam_file.h"

namespace kv {

// The handler's numbers of the data file and of the four indexes.
constexpr int SEARCH_DATA_FILE = 0;
constexpr int KEY_EXECUTABLE = 1;
constexpr int KEY_PROGRAM = 2;
constexpr int KEY_COMPANY = 3;
constexpr int KEY_CATEGORY = 4;

constexpr int SORT_BUCKETS = 37;  // 0-9, A-Z, and one that stays empty
constexpr int PAGE_ENTRIES = 100;

// The definition handed to the handler: "fsearch" with its four indexes.
isam::FileDefinition make_search_file_definition();

// One record of the page cache, unscrambled, every field zero-terminated.
struct SearchPageEntry {
  uint8_t flag = 0;
  std::array<char, 13> executable{};
  std::array<char, 13> filename1{};
  std::array<char, 13> filename2{};
  std::array<char, 25> program{};
  std::array<char, 4> category{};
  std::array<char, 33> company{};

  friend bool operator==(const SearchPageEntry&, const SearchPageEntry&) = default;
};
static_assert(sizeof(SearchPageEntry) == 102);

// The librarian's database state, one per program.
struct SearchState {
  isam::FileDefinition definition = make_search_file_definition();
  bool handler_ready = false;  // the handler was initialised in this run
  int sort_key = KEY_PROGRAM;
  // Every position the order of `sort_key` holds, index 0 first; no cap.
  std::vector<int32_t> sort_positions;
  std::array<int32_t, SORT_BUCKETS> sort_buckets{};
  int32_t record_count = 0;
  int32_t page_start = 0;
  int32_t page_end = 0;
  std::array<SearchPageEntry, PAGE_ENTRIES> page{};
};

SearchState& search_state();
// Closes the database and starts over, as at program start (for tests).
void reset_search_state();

// 0 open; 1 the handler or the files failed; 2 mode 1 could not open, or
// a rebuild failed; -1 in mode 2 after the files were created.
int open_search_db(isam::FileDefinition& definition, int mode);
// 0, or 1 when the handler reports an error.
int close_search_db(isam::FileDefinition& definition);

// The handler's result of the data write (0 written). The caller's record
// is left as it is.
int add_search_record(const SearchRecord& record);
// Replaces the record at a sort index; the result as for adding.
int update_search_record(const SearchRecord& record, int32_t sort_index);
// The handler's result of the release.
int delete_search_record(int32_t sort_index);

// The sort order of `sort_key` from the index.
void build_sort_order();
// `record_count`, `page_end` and the page cache from a sort index on.
void load_record_page(int32_t first);

// The bucket (0-35) of a key's first character, -1 for another character.
int sort_bucket_of(char first);

}  // namespace kv
