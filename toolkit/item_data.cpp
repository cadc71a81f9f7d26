/*
 * Gives form items one way to reach their text and choice lists, whether the item owns them or is
 * bound to the caller's. The text store is an own string, a pointer to a string or a character
 * field, and get and set choose the branch by what it holds. Text to be stored is cut at its first
 * zero and at the capacity. Bound data is not copied, so it must outlive the object bound to it.
 */
#include "toolkit/item_data.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/lowlevel/byte_fields.h"

namespace kv {

namespace {

std::string_view up_to_nul(std::string_view text) {
  return text.substr(0, std::min(text.find('\0'), text.size()));
}

}  // namespace

ItemText ItemText::owned(std::string_view text, size_t capacity) {
  ItemText t;
  t.capacity_ = capacity;
  t.store_ = std::string(up_to_nul(text).substr(0, capacity));
  return t;
}

ItemText ItemText::bound(std::string& text, size_t capacity) {
  ItemText t;
  t.capacity_ = capacity;
  t.store_ = &text;
  return t;
}

ItemText ItemText::bound(std::span<char> field) {
  ItemText t;
  t.capacity_ = field.size();
  t.store_ = field;
  return t;
}

std::string ItemText::get() const {
  // An own string was cut when stored; a bound one can be changed by its owner, so it is cut at
  // each read.
  if (const auto* own = std::get_if<std::string>(&store_)) return *own;
  if (const auto* s = std::get_if<std::string*>(&store_))
    return std::string(up_to_nul(**s).substr(0, capacity_));
  if (const auto* field = std::get_if<std::span<char>>(&store_)) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(field->data()),
                                         field->size());
    return get_text(bytes, 0, field->size());
  }
  return {};
}

void ItemText::set(std::string_view text) {
  const std::string_view cut = up_to_nul(text).substr(0, capacity_);
  if (auto* own = std::get_if<std::string>(&store_)) {
    own->assign(cut);
  } else if (auto* s = std::get_if<std::string*>(&store_)) {
    (*s)->assign(cut);
  } else if (auto* field = std::get_if<std::span<char>>(&store_)) {
    const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(field->data()), field->size());
    put_text(bytes, 0, field->size(), cut);
  }
}

ItemChoices ItemChoices::owned(std::vector<std::string> entries) {
  ItemChoices c;
  c.own_ = std::move(entries);
  return c;
}

ItemChoices ItemChoices::bound(const std::vector<std::string>& entries) {
  ItemChoices c;
  c.bound_ = &entries;
  return c;
}

const std::vector<std::string>& ItemChoices::list() const {
  return bound_ != nullptr ? *bound_ : own_;
}

int ItemChoices::count() const { return static_cast<int>(list().size()); }

// An index outside the list gives an empty view. Otherwise the view points into the list and must
// not be used after that entry changes.
std::string_view ItemChoices::entry(int index) const {
  if (index < 0 || index >= count()) return {};
  return list()[static_cast<size_t>(index)];
}

int ItemChoices::longest() const {
  size_t longest = 0;
  for (const std::string& e : list()) longest = std::max(longest, e.size());
  return static_cast<int>(longest);
}

}  // namespace kv
