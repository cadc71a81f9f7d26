/*
 * Lets callers name data files and their indexes by small integers, and passes the work on to the
 * Store behind each number. initialise sets the size of the number table; opening, creating,
 * rebuilding, closing, record and key calls are refused before it. Opening or creating installs a
 * store under a run of neighbouring numbers, and closing frees them. Outcomes go through fail into
 * one shared error value, which error_code returns, so calls that return a position, a count or
 * nothing report their errors there.
 */
#include "platform/isam_file.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>

#include "platform/dos.h"
#include "platform/isam_store.h"

namespace isam {

namespace {

constexpr int kSectorBytes = 512;
constexpr int kMaxFiles = 255;

// A file number: the data file of a store, or one of its indexes.
struct Slot {
  // Borrowed from Handler::stores; null marks a free number.
  Store* store = nullptr;
  int index = -1;  // -1 the data file
};

// The map owns the stores and the slots only point at them, so both must change together: install
// fills them and drop_store clears them.
struct Handler {
  bool initialised = false;
  int page_size = 4096;
  std::vector<Slot> slots;
  std::map<int, std::unique_ptr<Store>> stores;  // by data file number
  int error = kNoError;
};

Handler& handler() {
  static Handler h;
  return h;
}

// Records whatever code it gets, kNoError included. That is why results of store calls are passed
// through it even on success, which clears an older error.
int fail(int error) {
  handler().error = error;
  return error;
}

int succeed() { return fail(kNoError); }

enum class FileState { Missing, ReadOnly, Present };

FileState file_state(const std::string& host) {
  struct stat st{};
  // Anything but a regular file, such as a folder of that name, counts as missing.
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileState::Missing;
  // DOS refuses to write a read-only file even to root; so does the handler.
  return (st.st_mode & S_IWUSR) == 0 ? FileState::ReadOnly : FileState::Present;
}

struct HostPaths {
  std::string data, index;
};

std::optional<HostPaths> host_paths(const FileDefinition& definition) {
  auto data = dos::host_path(definition.file_name + ".DAT");
  auto index = dos::host_path(definition.file_name + ".IDX");
  if (!data || !index) return std::nullopt;
  return HostPaths{*data, *index};
}

// Accepts only indexes of one segment with mode 0 that lies inside the record. With a record
// length of 80, offset 70 and length 10 pass (80), while offset 71 fails (81).
bool valid_definition(const FileDefinition& d) {
  if (d.file_name.empty() || d.record_length <= 0 || d.indexes.empty()) return false;
  for (const IndexDefinition& index : d.indexes) {
    if (index.segments.size() != 1 || index.segments[0].mode != 0) return false;
    const KeySegment& s = index.segments[0];
    if (s.offset < 0 || s.length <= 0 || s.offset + s.length > d.record_length) return false;
  }
  return true;
}

// The open store of a definition, by its data file's host path.
int open_number(const std::string& data_path) {
  for (const auto& [number, store] : handler().stores) {
    if (store->data_path() == data_path) return number;
  }
  return -1;
}

// Frees every number of the store and destroys it. It doesn't call close, so callers do that first
// when they want its result or an orderly end.
void drop_store(int number) {
  Handler& h = handler();
  auto it = h.stores.find(number);
  if (it == h.stores.end()) return;
  for (Slot& slot : h.slots) {
    // Has to come before the erase, which destroys the store these pointers are compared with.
    if (slot.store == it->second.get()) slot = Slot{};
  }
  h.stores.erase(it);
}

// The first run of free numbers for a data file and its indexes.
int free_numbers(size_t count) {
  const std::vector<Slot>& slots = handler().slots;
  for (size_t first = 0; first + count <= slots.size(); ++first) {
    size_t n = 0;
    while (n < count && slots[first + n].store == nullptr) ++n;
    if (n == count) return static_cast<int>(first);
  }
  return -1;
}

int install(FileDefinition& definition, std::unique_ptr<Store> store) {
  Handler& h = handler();
  // One number more than the indexes, for the data file itself.
  int first = free_numbers(store->index_count() + 1);
  if (first < 0) {
    store->close();
    return fail(kTooManyFiles);
  }
  Store* s = store.get();
  h.slots[static_cast<size_t>(first)] = Slot{s, -1};
  // Index i gets the number first + 1 + i: with first = 3, the data file is 3 and the indexes are
  // 4 and 5. Only the 3 is handed back in the definition.
  for (size_t i = 0; i < s->index_count(); ++i) h.slots[static_cast<size_t>(first) + 1 + i] = Slot{s, static_cast<int>(i)};
  h.stores[first] = std::move(store);
  definition.data_file_number = first;
  return succeed();
}

// Null means the error is already recorded, so callers return error_code() or their own failure
// value. An index's number is refused here just as a free one is.
Store* data_store(int number) {
  Handler& h = handler();
  if (!h.initialised) return fail(kNotInitialised), nullptr;
  if (number < 0 || static_cast<size_t>(number) >= h.slots.size() || h.slots[static_cast<size_t>(number)].store == nullptr ||
      h.slots[static_cast<size_t>(number)].index != -1) {
    return fail(kBadFileNumber), nullptr;
  }
  return h.slots[static_cast<size_t>(number)].store;
}

// The store and index of an index number whose key fits `key`.
Store* index_store(int number, size_t key_size, size_t& index) {
  Handler& h = handler();
  if (!h.initialised) return fail(kNotInitialised), nullptr;
  if (number < 0 || static_cast<size_t>(number) >= h.slots.size() || h.slots[static_cast<size_t>(number)].store == nullptr ||
      h.slots[static_cast<size_t>(number)].index < 0) {
    return fail(kBadFileNumber), nullptr;
  }
  const Slot& slot = h.slots[static_cast<size_t>(number)];
  index = static_cast<size_t>(slot.index);
  // The caller's buffer may be longer than the key segment but not shorter. A failure here leaves
  // `index` already set, so callers go by the null result.
  if (key_size < static_cast<size_t>(slot.store->segment_length(index))) return fail(kBadArgument), nullptr;
  return slot.store;
}

// A longer buffer is accepted; a shorter one would not hold a whole record.
bool record_fits(const Store& store, size_t size) { return size >= static_cast<size_t>(store.record_length()); }

}  // namespace

int initialise(int buffers, int files, int sectors_per_node) {
  // Two files is the least that is useful: a valid definition takes one number for its data and at
  // least one for an index.
  if (buffers < 1 || files < 2 || files > kMaxFiles || sectors_per_node < 1 || sectors_per_node > 128) {
    return fail(kBadArgument);
  }
  Handler& h = handler();
  // A repeated call keeps the first table and page size, whatever its arguments; assigning the
  // slots again would cut open stores off from their numbers.
  if (h.initialised) return succeed();
  if (sqlite3_initialize() != SQLITE_OK) return fail(kHostError);
  // SQLite keeps its own page cache, so the buffer count is only checked.
  // An index node is a page of the files the handler makes, which SQLite
  // wants as a power of two.
  int page = kSectorBytes;
  while (page < sectors_per_node * kSectorBytes) page *= 2;
  h.page_size = page;
  h.slots.assign(static_cast<size_t>(files), Slot{});
  h.initialised = true;
  return succeed();
}

int open_files(FileDefinition& definition) {
  Handler& h = handler();
  if (!h.initialised) return fail(kNotInitialised);
  if (!valid_definition(definition)) return fail(kBadArgument);
  auto paths = host_paths(definition);
  if (!paths) return fail(kFilesMissing);
  // Opening the same data file again gives the number it already has. Openings aren't counted, so
  // a single close_files ends it for every definition that shares the number.
  if (int number = open_number(paths->data); number >= 0) {
    definition.data_file_number = number;
    return succeed();
  }
  switch (file_state(paths->data)) {
    case FileState::Missing: return fail(kFilesMissing);
    case FileState::ReadOnly: return fail(kReadOnlyFile);
    case FileState::Present: break;
  }
  switch (file_state(paths->index)) {
    // A missing index gets another code than missing data, since rebuild_files can still be run
    // when only the index is gone.
    case FileState::Missing: return fail(kIndexOutOfStep);
    case FileState::ReadOnly: return fail(kReadOnlyFile);
    case FileState::Present: break;
  }
  std::unique_ptr<Store> store;
  if (int error = Store::open(definition, paths->data, paths->index, store); error != kNoError) return fail(error);
  return install(definition, std::move(store));
}

int rebuild_files(FileDefinition& definition) {
  Handler& h = handler();
  if (!h.initialised) return fail(kNotInitialised);
  if (!valid_definition(definition)) return fail(kBadArgument);
  auto paths = host_paths(definition);
  if (!paths) return fail(kFilesMissing);
  if (int number = open_number(paths->data); number >= 0) {
    // The open store is closed and its numbers freed before the files are touched, so numbers held
    // from an earlier opening stop being valid.
    h.stores[number]->close();
    drop_store(number);
  }
  switch (file_state(paths->data)) {
    case FileState::Missing: return fail(kFilesMissing);
    case FileState::ReadOnly: return fail(kReadOnlyFile);
    case FileState::Present: break;
  }
  // Only a read-only index stops the rebuild; a missing one is allowed.
  if (file_state(paths->index) == FileState::ReadOnly) return fail(kReadOnlyFile);
  // A rebuild leaves the files closed. The caller needs open_files to get a number again.
  definition.data_file_number = -1;
  return fail(Store::rebuild(definition, paths->data, paths->index, h.page_size));
}

// Missing files are no obstacle here, unlike in open_files. A store already open on the same data
// path is closed first and loses its numbers, then the new one is installed and may get different
// ones.
int create_files(FileDefinition& definition) {
  Handler& h = handler();
  if (!h.initialised) return fail(kNotInitialised);
  if (!valid_definition(definition)) return fail(kBadArgument);
  auto paths = host_paths(definition);
  if (!paths) return fail(kHostError);
  if (int number = open_number(paths->data); number >= 0) {
    h.stores[number]->close();
    drop_store(number);
  }
  if (file_state(paths->data) == FileState::ReadOnly || file_state(paths->index) == FileState::ReadOnly) {
    return fail(kReadOnlyFile);
  }
  definition.data_file_number = -1;
  std::unique_ptr<Store> store;
  if (int error = Store::create(definition, paths->data, paths->index, h.page_size, store); error != kNoError) {
    return fail(error);
  }
  return install(definition, std::move(store));
}

// Leaves the recorded error as it was. A name without a host path counts as not in use.
bool files_in_use(const std::string& file_name) {
  auto data = dos::host_path(file_name + ".DAT");
  return data && (open_number(*data) >= 0 || Store::held_elsewhere(*data));
}

// Works by name and without initialise. A store still open on the data file is closed first, and
// its numbers become free.
int remove_files(const std::string& file_name) {
  auto data = dos::host_path(file_name + ".DAT");
  auto index = dos::host_path(file_name + ".IDX");
  if (!data || !index) return fail(kHostError);
  if (int number = open_number(*data); number >= 0) {
    handler().stores[number]->close();
    drop_store(number);
  }
  return fail(Store::remove(*data, *index));
}

int close_files(FileDefinition& definition) {
  Store* store = data_store(definition.data_file_number);
  if (store == nullptr) return error_code();
  // The result of the close is kept until the numbers are freed, which happens even when the close
  // fails.
  int error = store->close();
  drop_store(definition.data_file_number);
  definition.data_file_number = -1;
  return fail(error);
}

// A result of 0 can't be taken for a record, since the other record calls refuse positions below
// 1.
int32_t new_record(int data_file) {
  Store* store = data_store(data_file);
  if (store == nullptr) return 0;
  int32_t position = 0;
  fail(store->new_record(position));
  return position;
}

int write_record(int data_file, int32_t position, std::span<const uint8_t> record) {
  Store* store = data_store(data_file);
  if (store == nullptr) return error_code();
  if (!record_fits(*store, record.size())) return fail(kBadArgument);
  // Positions start at 1; 0 is what new_record, first_key and next_key return when they have none.
  if (position <= 0) return fail(kBadPosition);
  return fail(store->write_record(position, record));
}

int read_record(int data_file, int32_t position, std::span<uint8_t> record) {
  Store* store = data_store(data_file);
  if (store == nullptr) return error_code();
  if (!record_fits(*store, record.size())) return fail(kBadArgument);
  if (position <= 0) return fail(kBadPosition);
  return fail(store->read_record(position, record));
}

int release_record(int data_file, int32_t position) {
  Store* store = data_store(data_file);
  if (store == nullptr) return error_code();
  if (position <= 0) return fail(kBadPosition);
  return fail(store->release_record(position));
}

// Returns nothing, so the caller learns of a refusal only from error_code(). Mode 1 is the only
// one accepted.
void add_key(int index, std::span<const uint8_t> key, int32_t position, int mode) {
  size_t i = 0;
  Store* store = index_store(index, key.size(), i);
  if (store == nullptr) return;
  if (mode != 1) {
    fail(kBadArgument);
    return;
  }
  if (position <= 0) {
    fail(kBadPosition);
    return;
  }
  fail(store->add_key(i, key, position));
}

void delete_key(int index, std::span<const uint8_t> key, int32_t position) {
  size_t i = 0;
  Store* store = index_store(index, key.size(), i);
  if (store == nullptr) return;
  // The position goes to the store unchecked, unlike in add_key.
  fail(store->delete_key(i, key, position));
}

int32_t first_key(int index, std::span<uint8_t> key) {
  size_t i = 0;
  Store* store = index_store(index, key.size(), i);
  if (store == nullptr) return 0;
  // Stays 0 unless the store sets a position; error_code() then tells why.
  int32_t position = 0;
  fail(store->first_key(i, key, position));
  return position;
}

int32_t next_key(int index, std::span<uint8_t> key) {
  size_t i = 0;
  Store* store = index_store(index, key.size(), i);
  if (store == nullptr) return 0;
  int32_t position = 0;
  fail(store->next_key(i, key, position));
  return position;
}

int32_t active_records(int data_file) {
  Store* store = data_store(data_file);
  if (store == nullptr) return -1;
  // Starts at -1 because 0 is a valid count for an empty file.
  int32_t count = -1;
  fail(store->active_records(count));
  return count;
}

int error_code() { return handler().error; }

void reset_handler() {
  Handler& h = handler();
  // Closes every store before the assignment below destroys them. Errors from closing are ignored,
  // and afterwards the table is empty and initialise has to be called again.
  for (auto& [number, store] : h.stores) store->close();
  h = Handler{};
}

}  // namespace isam
