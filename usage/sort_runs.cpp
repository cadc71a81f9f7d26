#include "usage/sort_runs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "common/free_space.h"
#include "platform/crt.h"
#include "toolkit/lowlevel/bios_services.h"
#include "toolkit/lowlevel/keyboard.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_routines.h"
#include "toolkit/message_box.h"
#include "usage/record_files.h"

namespace kv {

namespace {

constexpr int BINARY_WRITE = crt::OPEN_WRONLY | crt::OPEN_CREAT | crt::OPEN_TRUNC | crt::OPEN_BINARY;
constexpr int BINARY_READ = crt::OPEN_RDONLY | crt::OPEN_BINARY;
constexpr int STATUS_ROW = 19;
constexpr uint8_t END_OF_FILE = 0x1A;
// Esc is looked for once every so many records.
constexpr size_t CANCEL_POLL_EVERY = 256;

// A record's keys in the order of the slots, one after the other: the
// order of these bytes is the order of the records.
constexpr size_t HEAD_BYTES = 16;
constexpr size_t MAX_KEY_BYTES = 64;

size_t key_bytes(const uint8_t* record, const KeyOrder& order, uint8_t* out, size_t limit) {
  size_t taken = 0;
  for (int index : order.slots) {
    if (index < 0) continue;
    const SortKeyField f = key_field(order, index);
    const size_t n = std::min(f.length, limit - taken);
    std::memcpy(out + taken, record + f.offset, n);
    taken += n;
    if (taken == limit) break;
  }
  return taken;
}

// The first sixteen bytes of the keys as two numbers: most records differ
// in them, and numbers compare faster than fields that must be fetched.
struct SortEntry {
  uint64_t high;
  uint64_t low;
  const uint8_t* record;
};

SortEntry sort_entry(const uint8_t* record, const KeyOrder& order) {
  std::array<uint8_t, HEAD_BYTES> head{};
  key_bytes(record, order, head.data(), head.size());
  uint64_t high = 0, low = 0;
  for (size_t i = 0; i < 8; ++i) {
    high = high << 8 | head[i];
    low = low << 8 | head[8 + i];
  }
  return {high, low, record};
}

// Puts the records that agree in their first sixteen key bytes in the
// order of the rest of their keys (fetched once into `keys`, kept for the
// next group) and writes them.
void write_tied(std::span<const SortEntry> tied, const KeyOrder& order, BlockWriter& writer,
                std::vector<uint8_t>& keys, std::vector<uint32_t>& index) {
  std::array<uint8_t, MAX_KEY_BYTES> key{};
  const size_t total = key_bytes(tied[0].record, order, key.data(), key.size());
  // Keys no longer than the head are equal throughout the group.
  if (tied.size() == 1 || total <= HEAD_BYTES) {
    for (const SortEntry& e : tied) writer.put({e.record, SORT_RECORD_SIZE});
    return;
  }
  const size_t length = total - HEAD_BYTES;
  keys.clear();
  index.clear();
  for (size_t i = 0; i < tied.size(); ++i) {
    key_bytes(tied[i].record, order, key.data(), key.size());
    keys.insert(keys.end(), key.begin() + HEAD_BYTES, key.begin() + static_cast<std::ptrdiff_t>(HEAD_BYTES + length));
    index.push_back(static_cast<uint32_t>(i));
  }
  std::sort(index.begin(), index.end(), [&keys, length](uint32_t a, uint32_t b) {
    return std::memcmp(keys.data() + a * length, keys.data() + b * length, length) < 0;
  });
  for (uint32_t i : index) writer.put({tied[i].record, SORT_RECORD_SIZE});
}

void show_merge_pass(size_t pass, size_t runs) {
  const ColourScheme& c = config().colours;
  clear_row_span(0, 81, STATUS_ROW, c.selection_colour, c.background_colour);
  const std::string text =
      crt::format("%s %zu %s %zu", "Merging File", pass, "of", runs);
  center_text(STATUS_ROW, 0, 79, text, c.title_colour, c.background_colour);
}

void clear_status_row() {
  const ColourScheme& c = config().colours;
  clear_row_span(2, 79, STATUS_ROW, c.selection_colour, c.background_colour);
}

// Room on the drive of the temporary directory for the merged records.
bool room_for(const std::string& temp_directory, uint64_t records) {
  if (temp_directory.size() < 2 || temp_directory[1] != ':') return true;
  uint64_t bytes = 0;
  if (!drive_free_bytes(temp_directory, bytes)) return true;
  return bytes / SORT_RECORD_SIZE >= records;
}

class OpenFile {
 public:
  OpenFile(const std::string& path, int flags) : handle_(crt::open(path, flags)) {}
  ~OpenFile() { close(); }
  void close() {
    if (handle_ >= 0) crt::close(handle_);
    handle_ = -1;
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int handle() const { return handle_; }
  bool is_open() const { return handle_ >= 0; }

 private:
  int handle_;
};

// One pass: `a` and `b` merged into `out`, the records of `a` first on
// equal keys. 0, -5, 4 or 9.
int merge_pass(SortBuffer& buffer, const std::string& a_path, const std::string& b_path, const std::string& out_path) {
  OpenFile out(out_path, crt::OPEN_RDWR | crt::OPEN_CREAT | crt::OPEN_TRUNC | crt::OPEN_BINARY);
  if (!out.is_open()) return 9;
  OpenFile a_file(a_path, BINARY_READ);
  OpenFile b_file(b_path, BINARY_READ);
  if (!a_file.is_open() || !b_file.is_open()) return 4;
  const size_t half = buffer.capacity / 2;
  RecordReader a(a_file.handle(), SORT_RECORD_SIZE, {buffer.slot(0), half * SORT_RECORD_SIZE});
  RecordReader b(b_file.handle(), SORT_RECORD_SIZE,
                 {buffer.slot(half), (buffer.capacity - half) * SORT_RECORD_SIZE});
  BlockWriter writer(out.handle());
  const uint8_t* x = a.next();
  const uint8_t* y = b.next();
  size_t written = 0;
  while (x != nullptr || y != nullptr) {
    if (y == nullptr || (x != nullptr && compare_sort_records(x, y, buffer.order) <= 0)) {
      writer.put({x, SORT_RECORD_SIZE});
      x = a.next();
    } else {
      writer.put({y, SORT_RECORD_SIZE});
      y = b.next();
    }
    if (writer.failed()) return writer.failure(9);
    if (++written % CANCEL_POLL_EVERY == 0 && check_cancel_key()) return -5;
  }
  return writer.flush() ? 0 : writer.failure(9);
}

}  // namespace

std::string run_file_name(const SortBuffer& buffer, size_t number) {
  return buffer.temp_directory + crt::format("TEMPSORT.%03zu", number);
}

int write_sort_run(SortBuffer& buffer, size_t number, const std::string& path) {
  std::vector<SortEntry> entries(buffer.count);
  for (size_t i = 0; i < buffer.count; ++i) entries[i] = sort_entry(buffer.slot(i), buffer.order);
  std::sort(entries.begin(), entries.end(), [](const SortEntry& p, const SortEntry& q) {
    return p.high != q.high ? p.high < q.high : p.low < q.low;
  });
  buffer.count = 0;
  const std::string name = number == 0 ? path : run_file_name(buffer, number);
  OpenFile file(name, BINARY_WRITE);
  if (!file.is_open()) return 3;
  BlockWriter writer(file.handle(), 256 * 1024);
  // A run cut short would hold only some of the records: it goes.
  const auto failed = [&] {
    const int result = writer.failure(3);
    file.close();
    crt::unlink(name);
    return result;
  };
  // The records are gathered from all over the buffer in their order: the
  // ones a little further on are fetched while a group is written.
  constexpr size_t AHEAD = 16;
  std::vector<uint8_t> keys;
  std::vector<uint32_t> index;
  for (size_t first = 0; first < entries.size();) {
    size_t last = first + 1;
    while (last < entries.size() && entries[last].high == entries[first].high && entries[last].low == entries[first].low) {
      ++last;
    }
    for (size_t i = last; i < std::min(last + AHEAD, entries.size()); ++i) __builtin_prefetch(entries[i].record);
    write_tied(std::span<const SortEntry>(entries).subspan(first, last - first), buffer.order, writer, keys, index);
    if (writer.failed()) return failed();
    first = last;
  }
  return writer.flush() ? 0 : failed();
}

int merge_sort_runs(SortBuffer& buffer, const std::string& path, uint64_t matched, size_t runs) {
  if (!room_for(buffer.temp_directory, matched)) {
    delete_sort_runs(buffer, matched, runs);
    message_box("Insufficient Disk Space For Merge.", MB_CONTINUE_CANCEL, 0, 0, 0, nullptr);
    return -1;
  }
  const std::string n0 = run_file_name(buffer, 0);
  const std::string n1 = run_file_name(buffer, 1);
  for (size_t k = 2; k <= runs; ++k) {
    show_merge_pass(k, runs);
    const std::string& out = k % 2 == 0 ? n0 : n1;
    const std::string& a = k % 2 == 0 ? n1 : n0;
    const std::string b = run_file_name(buffer, k);
    const int result = merge_pass(buffer, a, b, out);
    crt::unlink(b);
    if (result != 0) {
      delete_sort_runs(buffer, matched, runs);
      return result;
    }
  }
  // Pass k wrote N0 for an even k and N1 for an odd one; a single run is
  // N1 itself.
  const std::string& last = runs % 2 == 0 ? n0 : n1;
  const std::string& input = runs % 2 == 0 ? n1 : n0;
  crt::unlink(path);
  crt::unlink(input);
  if (crt::rename(last, path) != 0) {
    delete_sort_runs(buffer, matched, runs);
    return 9;
  }
  const int result = append_run_end_marker(path);
  clear_status_row();
  return result;
}

void delete_sort_runs(const SortBuffer& buffer, uint64_t matched, size_t runs) {
  const uint64_t last = std::max<uint64_t>(runs, buffer.capacity == 0 ? 0 : matched / buffer.capacity + 1);
  for (uint64_t n = 0; n <= last && n <= MAX_SORT_RUNS; ++n) crt::unlink(run_file_name(buffer, n));
}

int append_run_end_marker(const std::string& path) {
  OpenFile file(path, crt::OPEN_WRONLY | crt::OPEN_APPEND | crt::OPEN_BINARY);
  if (!file.is_open()) return 9;
  const SortRecord marker = run_end_marker();
  const uint8_t end = END_OF_FILE;
  if (crt::lseek(file.handle(), 0, 2) < 0) return 9;
  if (crt::write(file.handle(), marker.data(), marker.size()) != static_cast<int>(marker.size())) return 9;
  return crt::write(file.handle(), &end, 1) == 1 ? 0 : 9;
}

bool check_cancel_key() {
  while (test_key_waiting()) {
    int key = 0;
    if (get_key_code(key) == 0 && key == 27) return true;
  }
  return false;
}

}  // namespace kv
