#pragma once
// Fields of the system's on-disk records: little-endian numbers and
// fixed-width texts at an offset of a byte buffer, and the check that a
// record's field table covers the record exactly.
//
// Every number in the system's files is little-endian. A text field has a
// fixed width, is NUL-padded (blank-padded in the valid-names list) and has
// no terminator when it is full.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// One field of a record layout.
struct FieldSpec {
  std::string_view name;
  size_t offset;
  size_t width;
};

// True when the fields follow one another from offset 0 without a gap or an
// overlap, none is empty, and the last one ends exactly at `record_size`.
constexpr bool is_contiguous_layout(std::span<const FieldSpec> fields, size_t record_size) {
  size_t end = 0;
  for (const FieldSpec& f : fields) {
    if (f.offset != end || f.width == 0) return false;
    end = f.offset + f.width;
  }
  return end == record_size;
}

namespace detail {
// A field outside its buffer is a fault in a record layout, never a
// property of the data: stop at once rather than touch other memory.
[[noreturn]] void field_out_of_range(size_t offset, size_t width, size_t size);

constexpr void check_field(size_t size, size_t offset, size_t width) {
  if (offset > size || width > size - offset) field_out_of_range(offset, width, size);
}
}  // namespace detail

// ---- Numbers -------------------------------------------------------------------

constexpr uint8_t get_u8(std::span<const uint8_t> bytes, size_t offset) {
  detail::check_field(bytes.size(), offset, 1);
  return bytes[offset];
}

constexpr uint16_t get_u16(std::span<const uint8_t> bytes, size_t offset) {
  detail::check_field(bytes.size(), offset, 2);
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

constexpr uint32_t get_u32(std::span<const uint8_t> bytes, size_t offset) {
  detail::check_field(bytes.size(), offset, 4);
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

constexpr void put_u8(std::span<uint8_t> bytes, size_t offset, uint8_t value) {
  detail::check_field(bytes.size(), offset, 1);
  bytes[offset] = value;
}

constexpr void put_u16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  detail::check_field(bytes.size(), offset, 2);
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

constexpr void put_u32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  detail::check_field(bytes.size(), offset, 4);
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// ---- Texts in a byte buffer ------------------------------------------------------

// A NUL-padded text: stops at the width or at the first NUL.
std::string get_text(std::span<const uint8_t> bytes, size_t offset, size_t width);
// Writes at most `width` characters and fills the rest of the field with
// NULs; a text of exactly `width` characters leaves no terminator.
void put_text(std::span<uint8_t> bytes, size_t offset, size_t width, std::string_view text);

// A blank-padded text: stops at the width or the first NUL, and the
// padding blanks at the end are not part of it.
std::string get_blank_padded_text(std::span<const uint8_t> bytes, size_t offset, size_t width);
// Writes at most `width` characters and fills the rest with blanks.
void put_blank_padded_text(std::span<uint8_t> bytes, size_t offset, size_t width,
                           std::string_view text);

// ---- Texts kept as raw bytes in a record's members ----------------------------------

template <size_t N>
std::span<const uint8_t> field_bytes(const std::array<char, N>& field) {
  return {reinterpret_cast<const uint8_t*>(field.data()), N};
}
template <size_t N>
std::span<uint8_t> field_bytes(std::array<char, N>& field) {
  return {reinterpret_cast<uint8_t*>(field.data()), N};
}

template <size_t N>
std::string text_of(const std::array<char, N>& field) {
  return get_text(field_bytes(field), 0, N);
}
template <size_t N>
void set_text(std::array<char, N>& field, std::string_view text) {
  put_text(field_bytes(field), 0, N, text);
}
template <size_t N>
std::string blank_padded_text_of(const std::array<char, N>& field) {
  return get_blank_padded_text(field_bytes(field), 0, N);
}
template <size_t N>
void set_blank_padded_text(std::array<char, N>& field, std::string_view text) {
  put_blank_padded_text(field_bytes(field), 0, N, text);
}

}  // namespace kv
