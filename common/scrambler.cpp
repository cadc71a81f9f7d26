/*
 * Hides record bytes behind a digit text made from the key, and password text by reversing it and
 * swapping half-bytes.
 */
#include "common/scrambler.h"

#include <algorithm>

namespace kv {

std::string scramble_key_text(uint32_t key) {
  // Key 1 gives 4294967295, which is reversed to "5927694924".
  std::string text = std::to_string(static_cast<uint32_t>(0u - key));
  std::reverse(text.begin(), text.end());
  return text;
}

size_t scramble_buffer(std::span<uint8_t> buffer, uint32_t key) {
  const std::string text = scramble_key_text(key);
  for (size_t i = 0; i < buffer.size(); ++i) {
    buffer[i] = static_cast<uint8_t>(~buffer[i] ^ static_cast<uint8_t>(text[i % text.size()]));
  }
  return buffer.size();
}

size_t scramble_buffer(std::span<uint8_t> buffer, ScrambleKey key) {
  return scramble_buffer(buffer, scramble_key_value(key));
}

void swap_password_text(std::span<uint8_t> field) {
  // Swapping halves never turns a non-zero byte into 0, so a second pass finds the same end.
  auto end = std::find(field.begin(), field.end(), uint8_t{0});
  std::reverse(field.begin(), end);
  for (auto it = field.begin(); it != end; ++it) {
    *it = static_cast<uint8_t>((*it >> 4) | (*it << 4));
  }
}

}  // namespace kv
