#pragma once
// The keys that end a field editor: a list of key codes, ended by a 0 or
// by the end of the span. A key in the list ends the editing of a field
// and is then treated by the form loop like any other key.

#include <cstdint>
#include <span>

namespace kv {

using ExitKeyList = std::span<const uint16_t>;

inline bool is_exit_key(ExitKeyList keys, uint16_t code) {
  for (uint16_t k : keys) {
    if (k == 0) break;
    if (k == code) return true;
  }
  return false;
}

}  // namespace kv
