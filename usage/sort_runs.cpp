#include "usage/sort_runs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/crt.h"
#include "platform/dos.h"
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

// The first bytes of a record's keys, in the order of the slots, as one
// number: most records differ in them, and two numbers compare faster
// than the fields.
uint64_t key_prefix(const uint8_t* record, const KeyOrder& order) {
  uint64_t prefix = 0;
  int taken = 0;
  for (int index : order.slots) {
    if (index < 0) continue;
    const SortKeyField f = key_field(order, index);
    for (size_t i = 0; i < f.length && taken < 8; ++i, ++taken) prefix = prefix << 8 | record[f.offset + i];
  }
  return taken == 0 ? 0 : prefix << (8 * (8 - taken));
}

struct SortEntry {
  uint64_t prefix;
  const uint8_t* record;
};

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
  const char letter = static_cast<char>(temp_directory[0] & ~0x20);
  dos::FreeSpace space;
  if (dos::free_space(static_cast<uint8_t>(letter - 'A' + 1), space) != dos::kOk) return true;
  const uint64_t bytes = uint64_t{space.free_clusters} * space.sectors_per_cluster * space.bytes_per_sector;
  return bytes / SORT_RECORD_SIZE >= records;
}

class OpenFile {
 public:
  OpenFile(const std::string& path, int flags) : handle_(crt::open(path, flags)) {}
  ~OpenFile() {
    if (handle_ >= 0) crt::close(handle_);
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
    if (writer.failed()) return 9;
    if (++written % CANCEL_POLL_EVERY == 0 && check_cancel_key()) return -5;
  }
  return writer.flush() ? 0 : 9;
}

}  // namespace

std::string run_file_name(const SortBuffer& buffer, size_t number) {
  return buffer.temp_directory + crt::format("TEMPSORT.%03zu", number);
}

int write_sort_run(SortBuffer& buffer, size_t number, const std::string& path) {
  std::vector<SortEntry> entries(buffer.count);
  for (size_t i = 0; i < buffer.count; ++i) entries[i] = {key_prefix(buffer.slot(i), buffer.order), buffer.slot(i)};
  const KeyOrder& order = buffer.order;
  std::sort(entries.begin(), entries.end(), [&order](const SortEntry& p, const SortEntry& q) {
    if (p.prefix != q.prefix) return p.prefix < q.prefix;
    return compare_sort_records(p.record, q.record, order) < 0;
  });
  buffer.count = 0;
  const std::string name = number == 0 ? path : run_file_name(buffer, number);
  OpenFile file(name, BINARY_WRITE);
  if (!file.is_open()) return 3;
  BlockWriter writer(file.handle(), 256 * 1024);
  for (const SortEntry& e : entries) writer.put({e.record, SORT_RECORD_SIZE});
  return writer.flush() ? 0 : 3;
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
