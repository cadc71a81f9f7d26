#pragma once
// The format versions a usage log may be in, as the version detection
// reports them, and the record size of each.

#include <cstddef>
#include <cstdint>

namespace kv {

constexpr uint16_t USAGE_LOG_VERSION_51 = 51;  // the current format
constexpr uint16_t USAGE_LOG_VERSION_50 = 50;  // V5.0
constexpr uint16_t USAGE_LOG_VERSION_41 = 41;  // V4.1
constexpr uint16_t USAGE_LOG_VERSION_40 = 40;  // V4.0

constexpr size_t LEGACY_RECORD_SIZE_40 = 59;
constexpr size_t LEGACY_RECORD_SIZE_41 = 63;
constexpr size_t LEGACY_RECORD_SIZE_50 = 71;

// The record size of an older version; 0 for any other code.
constexpr size_t legacy_record_size(uint16_t version) {
  switch (version) {
    case USAGE_LOG_VERSION_40: return LEGACY_RECORD_SIZE_40;
    case USAGE_LOG_VERSION_41: return LEGACY_RECORD_SIZE_41;
    case USAGE_LOG_VERSION_50: return LEGACY_RECORD_SIZE_50;
    default: return 0;
  }
}

}  // namespace kv
