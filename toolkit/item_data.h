#pragma once
// What a form item's `data` holds: a text (a caption, the value of a text
// field, the decimal DOS date of a date field) or a choice list. The item
// either keeps its own copy or is bound to storage of its caller
// (ITEM_SHARED_DATA): a std::string, or a fixed-width text field of a
// record, n bytes that are NUL-padded and carry no terminator when full.
// Reads stop at the first NUL or the width; writes are cut to the room the
// binding has and, for a record field, write exactly its n bytes.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kv {

class ItemText {
 public:
  ItemText() = default;  // no data: reads as the empty text, writes are dropped

  // The item's own buffer with room for `capacity` characters.
  static ItemText owned(std::string_view text, size_t capacity);
  // The caller's string, which must outlive the binding; writes keep it
  // within `capacity` characters.
  static ItemText bound(std::string& text, size_t capacity);
  // The caller's fixed-width field of `field.size()` bytes.
  static ItemText bound(std::span<char> field);
  template <size_t N>
  static ItemText bound(std::array<char, N>& field) {
    return bound(std::span<char>(field));
  }

  bool has_data() const { return !std::holds_alternative<std::monostate>(store_); }
  bool is_bound() const {
    return std::holds_alternative<std::string*>(store_) ||
           std::holds_alternative<std::span<char>>(store_);
  }
  size_t capacity() const { return capacity_; }

  std::string get() const;
  void set(std::string_view text);

 private:
  std::variant<std::monostate, std::string, std::string*, std::span<char>> store_;
  size_t capacity_ = 0;
};

class ItemChoices {
 public:
  ItemChoices() = default;  // no entries
  static ItemChoices owned(std::vector<std::string> entries);
  // The caller's list, which must outlive the binding.
  static ItemChoices bound(const std::vector<std::string>& entries);

  int count() const;
  // Entry `index`, or the empty text outside the list.
  std::string_view entry(int index) const;
  // The length of the longest entry.
  int longest() const;

 private:
  const std::vector<std::string>& list() const;
  std::vector<std::string> own_;
  const std::vector<std::string>* bound_ = nullptr;
};

}  // namespace kv
