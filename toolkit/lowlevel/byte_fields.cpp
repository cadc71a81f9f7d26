/*
 * Reads and writes fixed-width texts inside byte buffers. Both kinds of padding share one reader
 * and one writer, which check the field's bounds before touching a byte; the public functions
 * choose the pad byte or strip trailing blanks. A field outside its buffer ends the program.
 */
#include "toolkit/lowlevel/byte_fields.h"

#include <cstdio>
#include <cstdlib>

namespace kv {

namespace detail {
void field_out_of_range(size_t offset, size_t width, size_t size) {
  std::fprintf(stderr, "record field at %zu (%zu bytes) lies outside a buffer of %zu bytes\n",
               offset, width, size);
  std::abort();
}
}  // namespace detail

namespace {

// The view points into the caller's buffer, so the public readers copy it into a string before
// returning.
std::string_view stored_text(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  detail::check_field(bytes.size(), offset, width);
  const char* start = reinterpret_cast<const char*>(bytes.data() + offset);
  size_t length = 0;
  while (length < width && start[length] != '\0') ++length;
  return {start, length};
}

void store_text(std::span<uint8_t> bytes, size_t offset, size_t width, std::string_view text,
                uint8_t pad) {
  detail::check_field(bytes.size(), offset, width);
  // With width 5, "AB" is stored with three pad bytes, while "ABCDEFG" is cut to "ABCDE" with
  // none.
  size_t n = text.size() < width ? text.size() : width;
  for (size_t i = 0; i < n; ++i) bytes[offset + i] = static_cast<uint8_t>(text[i]);
  for (size_t i = n; i < width; ++i) bytes[offset + i] = pad;
}

}  // namespace

std::string get_text(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  return std::string(stored_text(bytes, offset, width));
}

void put_text(std::span<uint8_t> bytes, size_t offset, size_t width, std::string_view text) {
  store_text(bytes, offset, width, text, 0);
}

std::string get_blank_padded_text(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  std::string_view text = stored_text(bytes, offset, width);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

void put_blank_padded_text(std::span<uint8_t> bytes, size_t offset, size_t width,
                           std::string_view text) {
  store_text(bytes, offset, width, text, ' ');
}

}  // namespace kv
