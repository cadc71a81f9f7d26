/*
 * Checks the helpers that read and write numbers and fixed-width texts inside byte buffers and
 * char arrays, and the check that a record's fields cover it exactly. Most tests write a field,
 * then compare the whole buffer, so a stray byte before or after the field shows up. Texts come in
 * two kinds, NUL-padded and blank-padded, and a text that fills its field has no terminator.
 */
#include "toolkit/lowlevel/byte_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Turns the buffer into printable text, so a failed comparison can be read and NULs can be written
// in the expected strings.
std::string bytes_as_text(std::span<const uint8_t> b) {
  std::string s;
  for (uint8_t c : b) s += c == 0 ? '~' : static_cast<char>(c);  // ~ marks a NUL
  return s;
}

TEST(ByteFields, NumbersAreLittleEndianAtTheirOffset) {
  std::array<uint8_t, 8> b{};
  // The odd offset shows that a number needs no alignment.
  kv::put_u32(b, 1, 0x12345678);
  kv::put_u16(b, 5, 0xABCD);
  kv::put_u8(b, 7, 0xEE);
  EXPECT_EQ(b, (std::array<uint8_t, 8>{0x00, 0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0xEE}));
  EXPECT_EQ(kv::get_u32(b, 1), 0x12345678u);
  EXPECT_EQ(kv::get_u16(b, 5), 0xABCD);
  // Reads across two fields: byte 0 is 0x00 and byte 1 is 0x78, the low byte of the 32-bit number,
  // which gives 0x7800.
  EXPECT_EQ(kv::get_u16(b, 0), 0x7800);
  EXPECT_EQ(kv::get_u8(b, 7), 0xEE);
}

TEST(ByteFields, NumbersWorkAtCompileTime) {
  // As a constexpr value this has to be computed by the compiler, so a put_u16 that only works at
  // run time would break the build.
  constexpr uint16_t value = [] {
    std::array<uint8_t, 2> b{};
    kv::put_u16(b, 0, 0x01CF);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }();
  static_assert(value == 0x01CF);
}

TEST(ByteFieldsDeathTest, AFieldOutsideItsBufferStops) {
  std::array<uint8_t, 4> b{};
  // The last valid index is 3. Two bytes from 3 and four bytes from 1 both need index 4, one past
  // the end.
  EXPECT_DEATH(kv::get_u16(b, 3), "outside");
  EXPECT_DEATH(kv::put_u32(b, 1, 0), "outside");
}

TEST(ByteFields, TextFieldsArePaddedAndCutToTheirWidth) {
  const struct {
    bool blanks;
    std::string text;
    std::string stored;  // the 5-byte field between two guard bytes
  } cases[] = {
      {false, "abc", "[abc~~]"},
      {false, "abcde", "[abcde]"},   // full: no terminator
      {false, "abcdefg", "[abcde]"}, // cut
      {false, "", "[~~~~~]"},
      {true, "ab", "[ab   ]"},
      {true, "abcdefg", "[abcde]"},
  };
  for (const auto& c : cases) {
    // Seven bytes: the field takes 1 to 5, and the brackets at 0 and 6 show any write outside it.
    std::array<uint8_t, 7> b{};
    b[0] = '[';
    b[6] = ']';
    if (c.blanks) {
      kv::put_blank_padded_text(b, 1, 5, c.text);
    } else {
      kv::put_text(b, 1, 5, c.text);
    }
    EXPECT_EQ(bytes_as_text(b), c.stored) << c.text;
  }
}

TEST(ByteFields, TextFieldReadStopsAtTheWidthOrTheFirstNul) {
  const struct {
    std::string stored;  // 5-byte field at offset 1, followed by 'X'
    std::string text, blank_padded;
  } cases[] = {
      {"abcde", "abcde", "abcde"},  // a full field does not run into the next byte
      {std::string("ab\0de", 5), "ab", "ab"},
      {std::string("\0bcde", 5), "", ""},
      {"ab   ", "ab   ", "ab"},
      {"a b  ", "a b  ", "a b"},
      {"     ", "     ", ""},
  };
  for (const auto& c : cases) {
    std::array<uint8_t, 7> b{};
    b[0] = '[';
    // Copies five characters by index, NULs included, so each stored text must be exactly five
    // long.
    for (size_t i = 0; i < 5; ++i) b[1 + i] = static_cast<uint8_t>(c.stored[i]);
    b[6] = 'X';
    EXPECT_EQ(kv::get_text(b, 1, 5), c.text) << bytes_as_text(b);
    // Only blanks at the end are dropped; the one inside "a b" stays.
    EXPECT_EQ(kv::get_blank_padded_text(b, 1, 5), c.blank_padded) << bytes_as_text(b);
  }
}

TEST(ByteFields, RecordTextMembersFollowTheSameRules) {
  // Starts full of letters, so a short text that failed to clear the rest would leave "yz" behind.
  std::array<char, 4> field{'w', 'x', 'y', 'z'};
  kv::set_text(field, "ab");
  EXPECT_EQ(field, (std::array<char, 4>{'a', 'b', '\0', '\0'}));
  EXPECT_EQ(kv::text_of(field), "ab");
  kv::set_text(field, "abcdef");
  // Four characters fill the array without a NUL, so the read has to stop at the width.
  EXPECT_EQ(kv::text_of(field), "abcd");
  kv::set_blank_padded_text(field, "q");
  EXPECT_EQ(field, (std::array<char, 4>{'q', ' ', ' ', ' '}));
  EXPECT_EQ(kv::blank_padded_text_of(field), "q");
}

TEST(ByteFields, LayoutCheckAcceptsOnlyAnExactCover) {
  using kv::FieldSpec;
  const FieldSpec exact[] = {{"a", 0, 2}, {"b", 2, 3}, {"c", 5, 1}};
  // This and the next three layouts all end at byte 6, so a check of the end alone would accept
  // them. They fail on the uncovered byte 2, the shared byte 1, the field of width 0 and the
  // uncovered byte 0.
  const FieldSpec gap[] = {{"a", 0, 2}, {"b", 3, 3}};
  const FieldSpec overlap[] = {{"a", 0, 2}, {"b", 1, 5}};
  const FieldSpec empty_field[] = {{"a", 0, 6}, {"b", 6, 0}};
  const FieldSpec late_start[] = {{"a", 1, 5}};
  EXPECT_TRUE(kv::is_contiguous_layout(exact, 6));
  EXPECT_FALSE(kv::is_contiguous_layout(exact, 7)) << "short of the record size";
  EXPECT_FALSE(kv::is_contiguous_layout(exact, 5)) << "beyond the record size";
  EXPECT_FALSE(kv::is_contiguous_layout(gap, 6));
  EXPECT_FALSE(kv::is_contiguous_layout(overlap, 6));
  EXPECT_FALSE(kv::is_contiguous_layout(empty_field, 6));
  EXPECT_FALSE(kv::is_contiguous_layout(late_start, 6));
}

}  // namespace
