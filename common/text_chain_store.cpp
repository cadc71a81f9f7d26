#include "common/text_chain_store.h"

#include <algorithm>
#include <vector>

#include "common/text_chain_file.h"
#include "platform/crt.h"

namespace kv {

namespace {

constexpr int kSeekSet = 0;
constexpr uint8_t kCtrlZ = 0x1A;

// True when `candidate` is the old chain's genuine successor of `current`:
// a record in use inside the file, of its own number, linked back to it.
bool continues_chain(DataHandle handle, uint16_t current, uint16_t candidate) {
  if (candidate == 0 || candidate == current || candidate > text_file_record_count(handle)) return false;
  TextChainRecord record;
  return read_text_record(handle, candidate, record) && text_record_in_use(record) &&
         record.record_number == candidate && record.previous_record == current;
}

// A record of the file for the next piece, never `current` itself (which
// may have been a listed free record that is being written over).
bool allocate_other_than(std::string_view path, DataHandle& handle, uint16_t current, uint16_t& number) {
  for (int tries = 0; tries < 2; ++tries) {
    if (!alloc_record(path, handle, number)) return false;
    if (number != current) return true;
  }
  return false;
}

// How many records of the chain from `head` a store writes over in place:
// those inside the file, each the old chain's genuine successor of the one
// before.
size_t records_in_place(DataHandle handle, uint16_t head) {
  const uint32_t count = text_file_record_count(handle);
  size_t in_place = 0;
  for (uint16_t number = head; number != 0 && number <= count && in_place < count;) {
    ++in_place;
    TextChainRecord record;
    if (!read_text_record(handle, number, record) || !text_record_in_use(record) ||
        !continues_chain(handle, number, record.next_record)) {
      break;
    }
    number = record.next_record;
  }
  return in_place;
}

// Makes room for `needed` more records before a store writes over any of
// the old chain: they are taken (the file grows where the free list has
// too few) and handed back to the free list, from which the store then
// takes them in the same order, writing in place only. False, with the
// file holding the records it had and none of them changed in use, when
// the room is not there.
bool reserve_records(std::string_view path, DataHandle& handle, size_t needed) {
  std::vector<uint16_t> taken;
  bool room = true;
  for (size_t i = 0; i < needed && room; ++i) {
    uint16_t number = 0;
    room = alloc_record(path, handle, number) != 0;
    if (room) taken.push_back(number);
  }
  // Back to the list the last first, so the first taken comes out first.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) release_chain_records(handle, *it, 0);
  return room;
}

// The records the lines take: their bytes, a separator each and the end
// mark, 98 to a record.
size_t records_for(std::span<const std::string> lines, size_t count) {
  size_t bytes = 1;
  for (size_t i = 0; i < count; ++i) bytes += stored_line_text(lines[i]).size() + 1;
  return (bytes + TEXT_PIECE_BYTES - 1) / TEXT_PIECE_BYTES;
}

// The line as it ends at its first NUL.
std::string_view up_to_nul(std::string_view line) { return line.substr(0, std::min(line.find('\0'), line.size())); }

}  // namespace

int write_text_piece(std::string_view path, DataHandle& handle, TextChainRecord& record, uint16_t& current,
                     uint16_t& next, uint16_t& previous, bool last_piece) {
  next = 0;
  // A new file holds no chain: the piece then starts a new one.
  if (handle < 0 && !open_text_file(path, handle, current)) return TEXT_PIECE_FAILED;

  uint16_t old_next = 0;
  if (current == 0) {
    if (!alloc_record(path, handle, current)) return TEXT_PIECE_FAILED;
  } else {
    // A record past the end would leave a gap of records that no list
    // knows; one right after the last is an ordinary append.
    if (current > text_file_record_count(handle) + 1) return TEXT_PIECE_FAILED;
    TextChainRecord old;
    if (read_text_record(handle, current, old) && text_record_in_use(old) &&
        continues_chain(handle, current, old.next_record)) {
      old_next = old.next_record;
    }
  }

  if (old_next != 0 || last_piece) {
    next = old_next;
  } else if (!allocate_other_than(path, handle, current, next)) {
    next = 0;
    return TEXT_PIECE_FAILED;
  }

  record.text[0] = 0;  // in use
  record.text[TEXT_FIELD_SIZE - 1] = 0;
  record.record_number = current;
  record.next_record = last_piece ? 0 : next;
  record.previous_record = previous;
  record.free_next = 0;
  if (!write_text_record(handle, current, record)) return TEXT_PIECE_FAILED;

  previous = current;
  if (!last_piece) current = next;
  return TEXT_PIECE_WRITTEN;
}

std::string stored_line_text(std::string_view line) {
  std::string text;
  for (char c : up_to_nul(line)) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == TEXT_LINE_SEPARATOR || byte == TEXT_END_MARK) continue;
    if (text.size() == TEXT_LINE_LIMIT) break;
    text.push_back(c);
  }
  return text;
}

int store_custom_text(std::string_view path, DataHandle& handle, uint16_t& chain_head,
                      std::span<const std::string> lines, int last_line) {
  if (last_line < 1) return -1;
  if (handle < 0 && !open_text_file(path, handle, chain_head)) return -1;

  uint16_t current = chain_head;
  uint16_t previous = 0;
  uint16_t next = 0;
  TextChainRecord record;
  size_t filled = 0;
  bool failed = false;

  // Puts one byte into the piece; a full piece is written at once.
  auto put = [&](uint8_t byte) {
    if (failed) return;
    record.text[TEXT_PIECE_FIRST + filled++] = byte;
    if (filled < TEXT_PIECE_BYTES) return;
    if (write_text_piece(path, handle, record, current, next, previous, false) != TEXT_PIECE_WRITTEN) failed = true;
    record = TextChainRecord{};
    filled = 0;
  };

  const size_t count = std::min(static_cast<size_t>(last_line), lines.size());
  // A text that outgrows its chain needs new records: with no room for
  // them, nothing of the old text is written over, so it stays whole
  // rather than begin with the new text and end with the old.
  const size_t in_place = records_in_place(handle, chain_head);
  const size_t needed = records_for(lines, count);
  if (needed > in_place && !reserve_records(path, handle, needed - in_place)) {
    close_handle(handle);
    return 0;
  }
  for (size_t i = 0; i < count && !failed; ++i) {
    for (char c : stored_line_text(lines[i])) put(static_cast<uint8_t>(c));
    put(TEXT_LINE_SEPARATOR);
  }
  if (!failed) {
    // The end mark goes into the piece in hand: after a separator that
    // filled the last piece exactly, that is a piece of its own.
    record.text[TEXT_PIECE_FIRST + filled] = TEXT_END_MARK;
    if (write_text_piece(path, handle, record, current, next, previous, true) != TEXT_PIECE_WRITTEN) failed = true;
  }
  // What is left of a longer old chain goes to the free list. After a
  // failed piece the old records still carry the rest of the text.
  if (!failed && next != 0) release_chain_records(handle, next, current);
  chain_head = current;
  close_handle(handle);
  return failed ? 0 : 1;
}

int export_text_lines(DataHandle handle, std::span<const std::string> lines, int last_line) {
  if (last_line < 1 || handle < 0) return -1;
  long position = 0;
  bool whole = true;
  const size_t count = std::min(static_cast<size_t>(last_line), lines.size());
  for (size_t i = 0; i < count; ++i) {
    if (crt::lseek(handle, position, kSeekSet) != position) break;
    std::string_view text = up_to_nul(lines[i]);
    std::string out(text.substr(0, TEXT_LINE_LIMIT));
    out += "\r\n";
    int written = crt::write(handle, out.data(), static_cast<unsigned>(out.size()));
    if (written != static_cast<int>(out.size())) {
      whole = false;
      if (written > 0) position += written;
      break;
    }
    position += written;
  }
  const uint8_t end = kCtrlZ;
  if (crt::lseek(handle, position, kSeekSet) != position ||
      crt::write(handle, &end, 1) != 1) {
    whole = false;
  }
  return whole ? 1 : 0;
}

}  // namespace kv
