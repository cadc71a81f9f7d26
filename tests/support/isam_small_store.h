#pragma once
// A small definition for the tests of the ISAM handler's files, their log
// and their lock: "store", 8-byte records with one key, their first 4
// bytes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/isam_file.h"

namespace kvtest {

constexpr int kSmallStoreData = 0;

inline isam::FileDefinition small_store() {
  isam::FileDefinition d;
  d.file_name = "store";
  d.record_length = 8;
  isam::IndexDefinition index;
  index.segments = {isam::KeySegment{0, 4, 0}};
  index.key_length = 8;
  d.indexes.push_back(index);
  return d;
}

// A new record of the text with its key; the result of its write.
inline int add_to_small_store(const std::string& text) {
  std::array<uint8_t, 8> r{};
  std::copy_n(text.begin(), std::min(text.size(), r.size()), r.begin());
  const int32_t p = isam::new_record(kSmallStoreData);
  isam::add_key(1, r, p, 1);
  return isam::write_record(kSmallStoreData, p, r);
}

// The keys in key order.
inline std::vector<std::string> small_store_keys() {
  std::vector<std::string> out;
  std::array<uint8_t, 4> k{};
  for (int32_t p = isam::first_key(1, k); p != 0; p = isam::next_key(1, k)) out.emplace_back(k.begin(), k.end());
  return out;
}

}  // namespace kvtest
