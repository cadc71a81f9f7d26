#pragma once
// A .CUS or .KVH text-chain file held in memory for tests: built record by
// record (whole chains in the stored format, free records, damage of any
// kind), turned into the file's bytes, and read back from them.

#include <cstdint>
#include <string>
#include <vector>

#include "common/text_chain_record.h"

namespace kvtest {

struct TextFileImage {
  using Bytes = std::vector<uint8_t>;

  // Records in file order: records[i] is record i + 1. A record whose
  // text byte 0 is not 0 is stored free (with the free mark).
  std::vector<kv::TextChainRecord> records;
  uint16_t free_head = 0;
  // The signature the header is made with.
  std::string signature = "KV51 ";
  // Bytes after the last whole record (a damaged tail).
  Bytes tail;

  // Appends the records of a chain holding `lines` as the store writes
  // them (98 text bytes a record, FDh after each line, FEh at the end) and
  // returns its first record.
  uint16_t add_chain(const std::vector<std::string>& lines);
  // Appends a free record and puts it at the head of the free list.
  uint16_t add_free_record();
  // Marks record `number` free and puts it at the head of the free list.
  void free_record(uint16_t number);

  kv::TextChainRecord& record(uint16_t number) { return records.at(number - 1u); }
  const kv::TextChainRecord& record(uint16_t number) const { return records.at(number - 1u); }
  bool is_free(uint16_t number) const { return !kv::text_record_in_use(record(number)); }

  Bytes bytes() const;
  static TextFileImage from_bytes(const Bytes& bytes);
};

// The lines of the chain at `head` as the format gives them (a loop or a
// record outside the image ends it), for checking what a writer stored.
std::vector<std::string> lines_of_chain(const TextFileImage& image, uint16_t head);

// The records of the chain at `head`, in chain order (bounded as above).
std::vector<uint16_t> records_of_chain(const TextFileImage& image, uint16_t head);

// The free list from its head (bounded: a loop ends it).
std::vector<uint16_t> free_list_of(const TextFileImage& image);

}  // namespace kvtest
