/*
 * Keeps a text-chain file as a list of records and converts it to and from file bytes. add_chain
 * appends records at the end and links them both ways, while freed records are pushed on a list
 * that starts at free_head. The reading functions follow those links with a set of seen records,
 * so a loop in a damaged image ends the walk.
 */
#include "support/data_files/text_file_image.h"

#include <algorithm>
#include <set>

#include "common/data_file.h"
#include "common/text_chain_file.h"

namespace kvtest {

using kv::TextChainRecord;

uint16_t TextFileImage::add_chain(const std::vector<std::string>& lines) {
  std::vector<uint8_t> text;
  for (const std::string& line : lines) {
    text.insert(text.end(), line.begin(), line.end());
    text.push_back(kv::TEXT_LINE_SEPARATOR);
  }
  // Added even when `lines` is empty, so a chain has at least one record.
  text.push_back(kv::TEXT_END_MARK);
  // Rounds up: one line of 96 characters makes 98 bytes with its two marks and fills one record,
  // while 97 characters need two.
  const size_t pieces = (text.size() + kv::TEXT_PIECE_BYTES - 1) / kv::TEXT_PIECE_BYTES;
  const auto first = static_cast<uint16_t>(records.size() + 1);
  for (size_t p = 0; p < pieces; ++p) {
    TextChainRecord record;
    const auto number = static_cast<uint16_t>(first + p);
    record.record_number = number;
    record.previous_record = p == 0 ? 0 : static_cast<uint16_t>(number - 1);
    record.next_record = p + 1 == pieces ? 0 : static_cast<uint16_t>(number + 1);
    for (size_t i = 0; i < kv::TEXT_PIECE_BYTES && p * kv::TEXT_PIECE_BYTES + i < text.size(); ++i) {
      record.text[kv::TEXT_PIECE_FIRST + i] = text[p * kv::TEXT_PIECE_BYTES + i];
    }
    records.push_back(record);
  }
  return first;
}

uint16_t TextFileImage::add_free_record() {
  records.emplace_back();
  const auto number = static_cast<uint16_t>(records.size());
  records.back().record_number = number;
  free_record(number);
  return number;
}

// The record must not be on the free list yet: freeing the current head again would link it to
// itself. The links of its neighbours in a chain stay as they are. A number outside the file
// throws.
void TextFileImage::free_record(uint16_t number) {
  TextChainRecord& r = record(number);
  r = TextChainRecord{};
  r.record_number = number;
  // Takes the old head before it is replaced: freeing 1 and then 2 on an empty list gives 2 -> 1
  // -> 0.
  r.free_next = free_head;
  r.text[0] = 1;  // stands for the free mark
  free_head = number;
}

TextFileImage::Bytes TextFileImage::bytes() const {
  const auto header = kv::make_data_file_header(signature);
  Bytes out(header.begin(), header.end());
  // Low byte first, as from_bytes reads it: 0102h is stored as 02h, 01h.
  out.push_back(static_cast<uint8_t>(free_head));
  out.push_back(static_cast<uint8_t>(free_head >> 8));
  for (const TextChainRecord& r : records) {
    // A free record is stored from its number and link alone.
    const auto stored = kv::text_record_in_use(r) ? kv::text_record_to_file_bytes(r)
                                                  : kv::free_text_record_file_bytes(r.record_number, r.free_next);
    out.insert(out.end(), stored.begin(), stored.end());
  }
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TextFileImage TextFileImage::from_bytes(const Bytes& bytes) {
  TextFileImage image;
  image.signature.clear();
  if (bytes.size() >= kv::TEXT_FILE_HEAD_SIZE) image.free_head = static_cast<uint16_t>(bytes[6] | (bytes[7] << 8));
  size_t at = kv::TEXT_FILE_HEAD_SIZE;
  for (; at + kv::TEXT_CHAIN_RECORD_SIZE <= bytes.size(); at += kv::TEXT_CHAIN_RECORD_SIZE) {
    std::array<uint8_t, kv::TEXT_CHAIN_RECORD_SIZE> stored{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), stored.size(), stored.begin());
    image.records.push_back(kv::text_record_from_file_bytes(stored));
  }
  if (at < bytes.size()) image.tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return image;
}

std::vector<uint16_t> records_of_chain(const TextFileImage& image, uint16_t head) {
  std::vector<uint16_t> out;
  std::set<uint16_t> seen;
  for (uint16_t n = head; n != 0 && n <= image.records.size() && seen.insert(n).second;) {
    out.push_back(n);
    const TextChainRecord& r = image.record(n);
    // The record with the end mark is the last of the chain, whatever its next_record says.
    if (std::find(r.text.begin() + 1, r.text.begin() + 99, kv::TEXT_END_MARK) != r.text.begin() + 99) break;
    n = r.next_record;
  }
  return out;
}

std::vector<std::string> lines_of_chain(const TextFileImage& image, uint16_t head) {
  std::vector<std::string> lines;
  // Kept across records because a line may run over from one record into the next.
  std::string line;
  for (uint16_t n : records_of_chain(image, head)) {
    const TextChainRecord& r = image.record(n);
    for (size_t i = kv::TEXT_PIECE_FIRST; i < kv::TEXT_PIECE_FIRST + kv::TEXT_PIECE_BYTES; ++i) {
      // Text after the last separator is dropped here, since a line counts only once its separator
      // is read.
      if (r.text[i] == kv::TEXT_END_MARK) return lines;
      if (r.text[i] == kv::TEXT_LINE_SEPARATOR) {
        lines.push_back(line);
        line.clear();
      } else {
        line.push_back(static_cast<char>(r.text[i]));
      }
    }
  }
  return lines;
}

std::vector<uint16_t> free_list_of(const TextFileImage& image) {
  std::vector<uint16_t> out;
  std::set<uint16_t> seen;
  for (uint16_t n = image.free_head; n != 0 && n <= image.records.size() && seen.insert(n).second;
       n = image.record(n).free_next) {
    out.push_back(n);
  }
  return out;
}

}  // namespace kvtest
