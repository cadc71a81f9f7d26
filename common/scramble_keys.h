#pragma once
// The keys of the record scrambler: one fixed number per kind of record,
// the same in all four programs. Every data file of an installation
// depends on them, so the default values below never change. A site may
// choose its own through the environment variable KV_SCRAMBLE_KEYS; every
// program of that installation must then see the same value.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kv {

// The kinds of record with a fixed key. A menu page is keyed by its own
// file offset instead (see scramble_buffer).
enum ScrambleKey : int {
  SCRAMBLE_KEY_HEADER = 0,  // the signature bytes of every data-file header
  SCRAMBLE_KEY_CONFIG = 1,  // MENU.CNF records and the tables of KV_VALID.LST
  SCRAMBLE_KEY_USER = 2,    // the record of a .USR user file
  SCRAMBLE_KEY_TEXT = 3,    // the records of the .CUS and .KVH text chains
  SCRAMBLE_KEY_LEVEL = 4,   // the lines of a .SUB level file
};
constexpr int SCRAMBLE_KEY_COUNT = 5;

// The values of the keys, in the order of ScrambleKey. Each is a positive
// number below 65536.
struct ScrambleKeys {
  uint32_t header = 0;
  uint32_t config = 0;
  uint32_t user = 0;
  uint32_t text = 0;
  uint32_t level = 0;

  uint32_t of(ScrambleKey key) const;
  friend bool operator==(const ScrambleKeys&, const ScrambleKeys&) = default;
};

// The built-in keys. Fixed for good: files written with them are read
// with them.
constexpr ScrambleKeys DEFAULT_SCRAMBLE_KEYS{20731, 41957, 13582, 52369, 30814};

// The setting that replaces the built-in keys: five numbers 1-65535 in the
// order header, config, user, text, level, separated by commas or blanks
// ("20731,41957,13582,52369,30814").
constexpr std::string_view SCRAMBLE_KEYS_VARIABLE = "KV_SCRAMBLE_KEYS";

// The keys a setting gives, or none when it is not five numbers 1-65535.
std::optional<ScrambleKeys> parse_scramble_keys(std::string_view text);

// What a program says before it stops for a setting that does not parse.
constexpr std::string_view BAD_SCRAMBLE_KEYS_MESSAGE =
    "The setting KV_SCRAMBLE_KEYS must be five numbers from 1 to 65535, separated by commas.";

// The keys in force. The setting is read from the DOS environment at the
// first use and kept for the rest of the run. A setting that is there but
// does not parse stops the program (exit code 1) with
// BAD_SCRAMBLE_KEYS_MESSAGE on its standard output: the files were written
// with the keys meant, and reading them with the built-in ones would take
// them for damaged ones and replace them.
const ScrambleKeys& scramble_keys();

// The value of one key in force.
uint32_t scramble_key_value(ScrambleKey key);

}  // namespace kv
