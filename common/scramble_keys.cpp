/*
 * Finds the five scrambler keys on first use and keeps them in the common state, so that later
 * calls neither read the environment nor parse again. scramble_keys takes the built-in set when
 * the variable is not set, and otherwise passes its text to parse_scramble_keys, which accepts all
 * five numbers or nothing.
 */
#include "common/scramble_keys.h"

#include <array>
#include <charconv>
#include <string>

#include "common/common_state.h"
#include "common/console_message.h"
#include "platform/dos.h"

namespace kv {

uint32_t ScrambleKeys::of(ScrambleKey key) const {
  switch (key) {
    case SCRAMBLE_KEY_HEADER: return header;
    case SCRAMBLE_KEY_CONFIG: return config;
    case SCRAMBLE_KEY_USER: return user;
    case SCRAMBLE_KEY_TEXT: return text;
    case SCRAMBLE_KEY_LEVEL: return level;
  }
  return 0;
}

std::optional<ScrambleKeys> parse_scramble_keys(std::string_view text) {
  auto is_separator = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
  std::array<uint32_t, SCRAMBLE_KEY_COUNT> values{};
  size_t count = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (is_separator(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !is_separator(text[end])) ++end;
    std::string_view word = text.substr(i, end - i);
    uint32_t value = 0;
    auto [ptr, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number: "12x" stops short of its end, and "-5" does not parse as
    // unsigned.
    if (error != std::errc{} || ptr != word.data() + word.size()) return std::nullopt;
    if (value == 0 || value > 65535) return std::nullopt;
    // A sixth number is refused before it could be stored past the array.
    if (count == values.size()) return std::nullopt;
    values[count++] = value;
    i = end;
  }
  if (count != values.size()) return std::nullopt;
  return ScrambleKeys{values[0], values[1], values[2], values[3], values[4]};
}

const ScrambleKeys& scramble_keys() {
  std::optional<ScrambleKeys>& keys = common_state().scramble_keys;
  if (!keys) {
    const std::optional<std::string> setting = dos::get_env(SCRAMBLE_KEYS_VARIABLE);
    if (!setting) {
      keys = DEFAULT_SCRAMBLE_KEYS;
    } else if (const std::optional<ScrambleKeys> chosen = parse_scramble_keys(*setting)) {
      keys = chosen;
    } else {
      print_message(BAD_SCRAMBLE_KEYS_MESSAGE);
      // `keys` is still empty here, so the return below relies on the program ending at this call.
      dos::terminate(1);
    }
  }
  return *keys;
}

uint32_t scramble_key_value(ScrambleKey key) { return scramble_keys().of(key); }

}  // namespace kv
