/*
 * Keeps the application entries in an indexed file, with records and keys both stored scrambled,
 * and holds a sorted view of them in memory. Once open_search_db has succeeded, build_sort_order
 * walks one index and fills sort_positions, and load_record_page decodes a page of entries through
 * that list. update_search_record and delete_search_record take an index into the same list. None
 * of the writing functions refreshes it, so build_sort_order must run again before the list
 * matches the file.
 */
#include "librarian/search_db.h"

#include <algorithm>
#include <cstring>

#include "toolkit/lowlevel/string_routines.h"

namespace kv {

namespace {

struct KeyField {
  int number;
  size_t offset;
  size_t length;
};

// The four keys: each one segment of the record, cut from a copy that is
// upper-cased and scrambled, so the orders ignore case.
constexpr std::array<KeyField, 4> KEY_FIELDS = {{
    {KEY_EXECUTABLE, SEARCH_EXECUTABLE_OFFSET, 12},
    {KEY_PROGRAM, SEARCH_PROGRAM_OFFSET, 22},  // the first 22 of its 23 characters
    {KEY_COMPANY, SEARCH_COMPANY_OFFSET, 30},
    {KEY_CATEGORY, SEARCH_CATEGORY_OFFSET, 3},
}};

// The 4 bytes the handler appends to a key that allows duplicates.
constexpr int DUPLICATE_SUFFIX = 4;

const KeyField& key_field(int number) {
  for (const KeyField& k : KEY_FIELDS) {
    if (k.number == number) return k;
  }
  // An unknown key number falls back to the program key, the second row of the table, so the order
  // of KEY_FIELDS matters here.
  return KEY_FIELDS[1];
}

// The keys of a plain record: the copy upper-cased, then scrambled.
SearchRecordBytes key_copy(SearchRecordBytes plain) {
  upper_case_search_record(plain);
  scramble_search_record(plain, SCRAMBLE_ADD, SEARCH_RECORD_SIZE);
  return plain;
}

std::span<const uint8_t> key_of(const SearchRecordBytes& copy, const KeyField& k) {
  return std::span<const uint8_t>(copy).subspan(k.offset, k.length);
}

void add_keys(const SearchRecordBytes& copy, int32_t position) {
  for (const KeyField& k : KEY_FIELDS) isam::add_key(k.number, key_of(copy, k), position, 1);
}

// The handler is given the key bytes as well as the position, so the copy must come from the
// record as it was stored, not from its new contents.
void delete_keys(const SearchRecordBytes& copy, int32_t position) {
  for (const KeyField& k : KEY_FIELDS) isam::delete_key(k.number, key_of(copy, k), position);
}

// The stored record at a position, unscrambled; false when it cannot be read.
bool read_plain(int32_t position, SearchRecordBytes& plain) {
  if (isam::read_record(SEARCH_DATA_FILE, position, plain) != 0) return false;
  scramble_search_record(plain, SCRAMBLE_SUBTRACT, SEARCH_RECORD_SIZE);
  return true;
}

// Turns a place in the sorted list into a record position in the data file; an index outside the
// list leaves position alone and gives false.
bool position_at(int32_t sort_index, int32_t& position) {
  const std::vector<int32_t>& positions = search_state().sort_positions;
  if (sort_index < 0 || static_cast<size_t>(sort_index) >= positions.size()) return false;
  position = positions[static_cast<size_t>(sort_index)];
  return true;
}

// A field copied up to its width, always zero-terminated.
template <size_t N, size_t M>
void copy_field(std::array<char, N>& to, const std::array<char, M>& from) {
  // The target must be longer than the source, so that even a completely filled field is followed
  // by a zero.
  static_assert(N > M);
  to.fill(0);
  std::string_view text = field_text(from);
  std::copy(text.begin(), text.end(), to.begin());
}

SearchPageEntry page_entry_of(const SearchRecord& r) {
  SearchPageEntry e;
  copy_field(e.company, r.company);
  copy_field(e.program, r.program);
  copy_field(e.executable, r.executable);
  copy_field(e.filename1, r.filename1);
  copy_field(e.filename2, r.filename2);
  copy_field(e.category, r.category);
  e.flag = r.flag;
  return e;
}

}  // namespace

isam::FileDefinition make_search_file_definition() {
  isam::FileDefinition d;
  d.file_name = "fsearch";
  d.data_file_number = -1;
  d.record_length = static_cast<int>(SEARCH_RECORD_SIZE);
  d.data_extension_size = 2048;
  d.data_mode = 1;
  d.index_extension_size = 2048;
  d.index_mode = 1;
  d.first_field_name = "appscout_1st";
  d.last_field_name = "appscout_last";
  for (const KeyField& k : KEY_FIELDS) {
    isam::IndexDefinition index;
    index.key_type = 0;
    index.duplicates = true;
    index.null_key_flag = 1;
    index.empty_character = 0;
    index.segments = {isam::KeySegment{static_cast<int>(k.offset), static_cast<int>(k.length), 0}};
    // The suffix is counted in the index but is not part of the segment: the category key is 3 + 4
    // = 7 bytes long, the executable key 12 + 4 = 16.
    index.key_length = static_cast<int>(k.length) + DUPLICATE_SUFFIX;
    index.name = "appscout";
    d.indexes.push_back(index);
  }
  // A rebuilt index is cut as the keys were made: from the record
  // unscrambled, upper-cased and scrambled again.
  d.key_source = [](std::span<uint8_t> record) {
    SearchRecordBytes plain{};
    std::copy_n(record.begin(), SEARCH_RECORD_SIZE, plain.begin());
    scramble_search_record(plain, SCRAMBLE_SUBTRACT, SEARCH_RECORD_SIZE);
    // Uses the same key_copy as adding and deleting do; if the two ways differed, delete_keys
    // would look for keys that a rebuilt index does not hold.
    SearchRecordBytes copy = key_copy(plain);
    std::copy(copy.begin(), copy.end(), record.begin());
  };
  return d;
}

SearchState& search_state() {
  static SearchState state;
  return state;
}

void reset_search_state() {
  isam::reset_handler();
  // This also clears handler_ready, so the next open_search_db initialises the handler again.
  search_state() = SearchState{};
}

// Mode 1 opens existing files or gives up with 2. Other modes try to repair a damaged or
// out-of-step index and create missing files; mode 2 reports newly created files with -1.
// Otherwise 0 is success and 1 an error.
int open_search_db(isam::FileDefinition& definition, int mode) {
  SearchState& s = search_state();
  if (!s.handler_ready) {
    if (isam::initialise(12, 12, 4) != 0) return 1;
    s.handler_ready = true;
  }
  if (isam::open_files(definition) != 0) {
    if (mode == 1) return 2;
    const int error = isam::error_code();
    if (error == isam::kIndexOutOfStep || error == isam::kIndexDamaged) {
      if (isam::rebuild_files(definition) != 0) return 2;
      isam::open_files(definition);
    }
    // The error code is read afresh, since a rebuild and second open may have come between.
    if (isam::error_code() == isam::kFilesMissing && isam::create_files(definition) == 0) {
      isam::close_files(definition);
      isam::open_files(definition);
      if (mode == 2) return -1;
    }
  }
  return isam::error_code() != 0 ? 1 : 0;
}

int close_search_db(isam::FileDefinition& definition) { return isam::close_files(definition) != 0 ? 1 : 0; }

int add_search_record(const SearchRecord& record) {
  SearchRecordBytes stored = encode_search_record(record);
  // The keys are cut while the record is still plain; after the scrambling below, key_copy would
  // upper-case scrambled bytes.
  const SearchRecordBytes copy = key_copy(stored);
  const int32_t position = isam::new_record(SEARCH_DATA_FILE);
  scramble_search_record(stored, SCRAMBLE_ADD, SEARCH_RECORD_SIZE);
  add_keys(copy, position);
  return isam::write_record(SEARCH_DATA_FILE, position, stored);
}

int update_search_record(const SearchRecord& record, int32_t sort_index) {
  int32_t position = 0;
  if (!position_at(sort_index, position)) return isam::kBadPosition;
  SearchRecordBytes old{};
  // The old keys come from the record on disk, because the caller's record already holds the new
  // values. They are removed before the new ones are added at the same position.
  if (read_plain(position, old)) delete_keys(key_copy(old), position);
  SearchRecordBytes stored = encode_search_record(record);
  add_keys(key_copy(stored), position);
  scramble_search_record(stored, SCRAMBLE_ADD, SEARCH_RECORD_SIZE);
  return isam::write_record(SEARCH_DATA_FILE, position, stored);
}

int delete_search_record(int32_t sort_index) {
  int32_t position = 0;
  if (!position_at(sort_index, position)) return isam::kBadPosition;
  SearchRecordBytes old{};
  // The keys go before the record is released, while its contents can still be read to form them.
  if (read_plain(position, old)) delete_keys(key_copy(old), position);
  return isam::release_record(SEARCH_DATA_FILE, position);
}

// Digits give 0 to 9 and letters 10 to 35 in either case: '7' gives 7, 'c' gives 10 + 2 = 12.
// Other characters give -1.
int sort_bucket_of(char first) {
  if (first >= '0' && first <= '9') return first - '0';
  const char upper = ascii_upper(first);
  if (upper >= 'A' && upper <= 'Z') return 10 + (upper - 'A');
  return -1;
}

void build_sort_order() {
  SearchState& s = search_state();
  s.sort_buckets.fill(-1);
  s.sort_positions.clear();
  const KeyField& k = key_field(s.sort_key);
  SearchRecordBytes buffer{};
  // The key is read into its own place within a whole record buffer, so the unscrambling below
  // finds it at the offset where it was scrambled.
  std::span<uint8_t> key = std::span<uint8_t>(buffer).subspan(k.offset, k.length);
  int bucket = 0;  // a first key that starts with no digit or letter counts for 0
  for (int32_t position = isam::first_key(s.sort_key, key); position != 0;
       position = isam::next_key(s.sort_key, key)) {
    // Unscrambled in a copy, because next_key is given the same buffer again and must find the
    // stored form in it.
    SearchRecordBytes plain = buffer;
    scramble_search_record(plain, SCRAMBLE_SUBTRACT, SEARCH_RECORD_SIZE);
    // A key that starts with neither digit nor letter stays in the bucket of the key before it.
    if (int b = sort_bucket_of(static_cast<char>(plain[k.offset])); b >= 0) bucket = b;
    const auto index = static_cast<int32_t>(s.sort_positions.size());
    // A bucket keeps the index of its first entry and stays -1 if it has none. If the keys come as
    // "3D", "ACME", "APEX", bucket 3 holds 0 and bucket 10 holds 1.
    if (s.sort_buckets[static_cast<size_t>(bucket)] == -1) s.sort_buckets[static_cast<size_t>(bucket)] = index;
    s.sort_positions.push_back(position);
  }
}

void load_record_page(int32_t first) {
  SearchState& s = search_state();
  s.page_end = first;
  const int32_t count = isam::active_records(SEARCH_DATA_FILE);
  if (count == -1) {
    s.record_count = 0;
    s.page_end = PAGE_ENTRIES;
  } else {
    s.record_count = count;
  }
  for (int32_t n = 0; n < PAGE_ENTRIES; ++n) {
    int32_t position = 0;
    SearchRecordBytes plain{};
    // The page ends at the first entry that is past the list or cannot be read, so the cached
    // entries have no gaps. With first 10 and three good records, page_end becomes 13.
    if (!position_at(first + n, position) || !read_plain(position, plain)) break;
    s.page[static_cast<size_t>(n)] = page_entry_of(decode_search_record(plain));
    ++s.page_end;
  }
}

}  // namespace kv
