#pragma once
// The one reader of a text chain, used by everything that shows, edits or
// runs the text of a .CUS or .KVH file. It takes the 98 text bytes of each
// record in turn (FDh ends a line, FEh ends the text, any other byte
// belongs to the line) and follows the chain link. It is bounded: it reads
// at most as many records as the file holds, stops at a record it cannot
// read whole and at a free record, and keeps at most 69 characters of a
// line, so a cyclic or damaged chain ends and no line outgrows the
// buffers of its readers.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/data_file.h"

namespace kv {

// Why the reading ended.
enum ChainEnd : int {
  CHAIN_END_MARK = 0,     // the end mark: the text is whole
  CHAIN_LAST_RECORD = 1,  // a record linked to none before the end mark
  CHAIN_NONE = 2,         // the first record number is 0: there is no chain
  CHAIN_UNREADABLE = 3,   // a record lies outside the file or was not read whole
  CHAIN_FREE_RECORD = 4,  // the chain led to a released record
  CHAIN_TOO_LONG = 5,     // more records than the file holds: the chain loops
  CHAIN_LINE_LIMIT = 6,   // the reader's number of lines was reached
};

struct ChainText {
  // The lines that their separator ended, each at most 69 characters.
  std::vector<std::string> lines;
  // Text after the last separator that no separator ended (at most 69
  // characters); empty in a text stored whole.
  std::string open_line;
  ChainEnd end = CHAIN_NONE;
  // Records whose text was taken.
  uint32_t records_read = 0;

  bool whole() const { return end == CHAIN_END_MARK || end == CHAIN_LAST_RECORD || end == CHAIN_LINE_LIMIT; }
};

// Reads the chain of the open text file that starts at `first_record`,
// keeping at most `max_lines` lines (reading ends with the last of them).
ChainText read_text_chain(DataHandle handle, uint16_t first_record,
                          size_t max_lines = std::numeric_limits<size_t>::max());

}  // namespace kv
