/*
 * Gathers the text of a linked chain of records into lines, in one pass from the first record. A
 * line still unfinished at the end of a record carries on in the next. Whatever was gathered
 * before a bad record is handed back along with the reason for stopping.
 */
#include "common/text_chain_reader.h"

#include "common/text_chain_file.h"

namespace kv {

ChainText read_text_chain(DataHandle handle, uint16_t first_record, size_t max_lines) {
  ChainText text;
  if (first_record == 0) return text;  // CHAIN_NONE
  if (max_lines == 0) {
    text.end = CHAIN_LINE_LIMIT;
    return text;
  }
  const uint32_t count = text_file_record_count(handle);
  uint16_t number = first_record;
  std::string line;
  // In a file of 3 records where 1 and 2 link to each other, steps 0 to 2 read 1, 2, 1 and the
  // next pass stops, so lines may repeat.
  for (uint32_t steps = 0;; ++steps) {
    TextChainRecord record;
    if (number > count) {
      text.end = CHAIN_UNREADABLE;
      break;
    }
    // A chain without a loop visits every record at most once.
    if (steps >= count) {
      text.end = CHAIN_TOO_LONG;
      break;
    }
    if (!read_text_record(handle, number, record)) {
      text.end = CHAIN_UNREADABLE;
      break;
    }
    if (!text_record_in_use(record)) {
      text.end = CHAIN_FREE_RECORD;
      break;
    }
    ++text.records_read;
    for (size_t i = TEXT_PIECE_FIRST; i < TEXT_PIECE_FIRST + TEXT_PIECE_BYTES; ++i) {
      const uint8_t byte = record.text[i];
      if (byte == TEXT_END_MARK) {
        text.end = CHAIN_END_MARK;
        text.open_line = std::move(line);
        return text;
      }
      if (byte == TEXT_LINE_SEPARATOR) {
        text.lines.push_back(std::move(line));
        // A moved-from string has no promised content.
        line.clear();
        if (text.lines.size() >= max_lines) {
          text.end = CHAIN_LINE_LIMIT;
          return text;
        }
      } else if (line.size() < TEXT_LINE_LIMIT) {
        line.push_back(static_cast<char>(byte));
      }
    }
    number = record.next_record;
    if (number == 0) {
      text.end = CHAIN_LAST_RECORD;
      break;
    }
  }
  text.open_line = std::move(line);
  return text;
}

}  // namespace kv
