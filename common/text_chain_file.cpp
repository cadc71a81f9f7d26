#include "common/text_chain_file.h"

#include <array>

#include "common/scrambler.h"
#include "platform/crt.h"

namespace kv {

namespace {

constexpr int kSeekSet = 0;
constexpr size_t kMenuNameLimit = 8;

bool seek_to(DataHandle handle, long position) {
  return handle >= 0 && position >= 0 && crt::lseek(handle, position, kSeekSet) == position;
}

bool write_bytes_at(DataHandle handle, long position, std::span<const uint8_t> bytes) {
  return seek_to(handle, position) &&
         crt::write(handle, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
}

// True when `number` lies among the file's whole records.
bool is_record_of(DataHandle handle, uint32_t number) {
  return number != 0 && number <= text_file_record_count(handle);
}

}  // namespace

std::array<uint8_t, TEXT_CHAIN_RECORD_SIZE> text_record_to_file_bytes(const TextChainRecord& record) {
  std::array<uint8_t, TEXT_CHAIN_RECORD_SIZE> bytes{};
  encode(record, bytes);
  scramble_buffer(bytes, SCRAMBLE_KEY_TEXT);
  return bytes;
}

TextChainRecord text_record_from_file_bytes(std::span<const uint8_t, TEXT_CHAIN_RECORD_SIZE> bytes) {
  std::array<uint8_t, TEXT_CHAIN_RECORD_SIZE> plain{};
  std::copy(bytes.begin(), bytes.end(), plain.begin());
  scramble_buffer(plain, SCRAMBLE_KEY_TEXT);
  return decode<TextChainRecord>(plain);
}

std::array<uint8_t, TEXT_CHAIN_RECORD_SIZE> free_text_record_file_bytes(uint16_t record_number,
                                                                        uint16_t free_next) {
  TextChainRecord record;
  record.record_number = record_number;
  record.free_next = free_next;
  auto bytes = text_record_to_file_bytes(record);
  // Unscrambled, this byte is then not 0: the record reads as free.
  bytes[0] = TEXT_FREE_MARK;
  return bytes;
}

std::string text_file_path(std::string_view data_directory, std::string_view menu_name,
                           std::string_view extension) {
  return std::string(data_directory) + "\\" + std::string(menu_name.substr(0, kMenuNameLimit)) + "." +
         std::string(extension);
}

int open_text_file(std::string_view path, DataHandle& handle, uint16_t& chain_head) {
  int opened = open_data_file(handle, path, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, 0);
  if (opened == DATA_FILE_OPEN || opened == DATA_FILE_WRONG_SIGNATURE) return 1;
  // A file that is there but would not open may hold chains: it is never
  // created afresh.
  if (crt::access(path, crt::ACCESS_EXISTS) == 0) return 0;
  if (open_data_file(handle, path, DATA_FILE_FLAGS, DATA_FILE_SIGNATURE, DATA_FILE_CREATE) != DATA_FILE_OPEN) {
    close_handle(handle);
    return 0;
  }
  // Only a file that holds no more than its header gets the empty free
  // list: one that another program made meanwhile keeps its own.
  if (crt::filelength(handle) < static_cast<long>(TEXT_FILE_HEAD_SIZE) && !write_free_list_head(handle, 0)) {
    close_handle(handle);
    return 0;
  }
  chain_head = 0;
  return 1;
}

uint32_t text_file_record_count(DataHandle handle) {
  if (handle < 0) return 0;
  long length = crt::filelength(handle);
  return length < 0 ? 0 : text_record_count(length);
}

int read_free_list_head(DataHandle handle, uint16_t& head) {
  head = 0;
  std::array<uint8_t, 2> bytes{};
  if (!seek_to(handle, TEXT_FREE_HEAD_OFFSET) || crt::read(handle, bytes.data(), 2) != 2) return 0;
  head = get_u16(bytes, 0);
  return 1;
}

int write_free_list_head(DataHandle handle, uint16_t head) {
  std::array<uint8_t, 2> bytes{};
  put_u16(bytes, 0, head);
  return write_bytes_at(handle, TEXT_FREE_HEAD_OFFSET, bytes) ? 1 : 0;
}

int read_text_record(DataHandle handle, uint16_t number, TextChainRecord& record) {
  record = TextChainRecord{};
  if (number == 0) return 0;
  std::array<uint8_t, TEXT_CHAIN_RECORD_SIZE> bytes{};
  if (read_record(handle, bytes, TEXT_FILE_HEAD_SIZE, number, -1) != static_cast<int>(bytes.size())) return 0;
  record = text_record_from_file_bytes(bytes);
  return 1;
}

int write_text_record(DataHandle handle, uint16_t number, const TextChainRecord& record) {
  if (number == 0) return 0;
  const auto bytes = text_record_to_file_bytes(record);
  return write_record(handle, bytes, TEXT_FILE_HEAD_SIZE, static_cast<uint32_t>(number) - 1, false);
}

int alloc_record(std::string_view path, DataHandle& handle, uint16_t& number) {
  if (handle < 0) {
    uint16_t no_chain = 0;
    if (!open_text_file(path, handle, no_chain)) return 0;
  }
  uint16_t head = 0;
  read_free_list_head(handle, head);
  if (head != 0) {
    TextChainRecord listed;
    if (is_record_of(handle, head) && read_text_record(handle, head, listed) && !text_record_in_use(listed) &&
        listed.record_number == head) {
      TextChainRecord fresh;
      fresh.record_number = head;
      // In use before it leaves the list: a failed write leaves it listed
      // and free.
      if (!write_text_record(handle, head, fresh)) return 0;
      write_free_list_head(handle, listed.free_next);
      number = head;
      return 1;
    }
    // The head names no free record: the list cannot be trusted from here.
    write_free_list_head(handle, 0);
  }
  uint32_t appended = text_file_record_count(handle) + 1;
  if (appended > TEXT_RECORD_LIMIT) return 0;
  const long length = crt::filelength(handle);
  if (length > text_record_offset(static_cast<uint16_t>(appended))) {
    // A partial record at the end is never handed out, as a chain may
    // still name it and would run on into the new one: its place becomes
    // a free record on no list, where a reader of that chain stops.
    const auto placeholder = free_text_record_file_bytes(static_cast<uint16_t>(appended), 0);
    if (!write_over_partial_record(handle, text_record_offset(static_cast<uint16_t>(appended)), placeholder)) {
      return 0;
    }
    if (++appended > TEXT_RECORD_LIMIT) return 0;
  }
  TextChainRecord fresh;
  fresh.record_number = static_cast<uint16_t>(appended);
  const auto bytes = text_record_to_file_bytes(fresh);
  if (!write_record(handle, bytes, TEXT_FILE_HEAD_SIZE, 0, true)) return 0;
  crt::chsize(handle, text_record_offset(static_cast<uint16_t>(appended)) + static_cast<long>(bytes.size()));
  number = static_cast<uint16_t>(appended);
  return 1;
}

void release_chain_records(DataHandle handle, uint16_t first, uint16_t previous) {
  const uint32_t count = text_file_record_count(handle);
  uint16_t head = 0;
  read_free_list_head(handle, head);
  uint16_t number = first;
  for (uint32_t steps = 0; number != 0 && number <= count && steps < count; ++steps) {
    TextChainRecord record;
    if (!read_text_record(handle, number, record)) break;
    if (!text_record_in_use(record) || record.record_number != number || record.previous_record != previous) break;
    const uint16_t next = record.next_record;
    const auto bytes = free_text_record_file_bytes(number, head);
    if (!write_record(handle, bytes, TEXT_FILE_HEAD_SIZE, static_cast<uint32_t>(number) - 1, false)) break;
    // The head follows every record, so the list stays whole when a later
    // write fails.
    if (!write_free_list_head(handle, number)) break;
    head = number;
    previous = number;
    number = next;
  }
}

int free_record_chain(std::string_view path, DataHandle& handle, uint16_t chain_head) {
  const bool opened_here = handle < 0;
  if (opened_here && !open_text_file(path, handle, chain_head)) return 0;
  release_chain_records(handle, chain_head, 0);
  if (opened_here) close_handle(handle);
  return 1;
}

}  // namespace kv
