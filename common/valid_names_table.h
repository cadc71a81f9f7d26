#pragma once
// The tables of KV_VALID.LST: 225 entries of a user name or project ID
// with an optional password. Texts are blank-padded; a name whose first
// byte is 0 marks an empty entry. The editor stores names NUL-padded, so
// trailing blanks and NULs count alike wherever a name is compared.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "toolkit/lowlevel/record_layout.h"

namespace kv {

constexpr size_t VALID_NAME_WIDTH = 10;
constexpr size_t VALID_PASSWORD_WIDTH = 16;
constexpr size_t VALID_NAME_ENTRY_SIZE = 26;
constexpr size_t VALID_NAMES_COUNT = 225;
constexpr size_t VALID_NAMES_TABLE_SIZE = VALID_NAMES_COUNT * VALID_NAME_ENTRY_SIZE;  // 5850

struct ValidNameEntry {
  std::array<char, VALID_NAME_WIDTH> name{};          // user name or project ID
  std::array<char, VALID_PASSWORD_WIDTH> password{};  // empty: none asked

  friend bool operator==(const ValidNameEntry&, const ValidNameEntry&) = default;
};

template <>
struct RecordLayout<ValidNameEntry> {
  using R = ValidNameEntry;
  static constexpr size_t size = VALID_NAME_ENTRY_SIZE;
  static constexpr auto fields = std::make_tuple(field("name", 0, &R::name), field("password", 10, &R::password));
};
static_assert(layout_is_exact<ValidNameEntry>());

// In the order the editor left them: used and empty entries may alternate.
struct ValidNamesTable {
  std::array<ValidNameEntry, VALID_NAMES_COUNT> entries{};

  friend bool operator==(const ValidNamesTable&, const ValidNamesTable&) = default;
};

template <>
struct RecordLayout<ValidNamesTable> {
  using R = ValidNamesTable;
  static constexpr size_t size = VALID_NAMES_TABLE_SIZE;
  static constexpr auto fields = std::make_tuple(field("entries", 0, &R::entries));
};
static_assert(layout_is_exact<ValidNamesTable>());

// An entry is used when the first byte of its name is not 0.
bool is_used_entry(const ValidNameEntry& entry);
// The number of used entries.
uint16_t count_used_entries(const ValidNamesTable& table);

// The name and the password without their padding: they end at the width,
// at a NUL, and lose their trailing blanks.
std::string entry_name(const ValidNameEntry& entry);
std::string entry_password(const ValidNameEntry& entry);

// A name typed at the log-on against an entry's: equal ignoring case and
// trailing blanks or NULs, over the entry's 10 characters.
bool same_valid_name(const ValidNameEntry& entry, std::string_view name);

// Fills an entry the way the file stores it: blank-padded. An empty name
// gives an empty entry.
void set_entry(ValidNameEntry& entry, std::string_view name, std::string_view password);

}  // namespace kv
