#pragma once
// How a fixed-layout record of the system's files is described once and
// then written and read field by field at its explicit offsets.
//
// A record is a plain struct with typed members: unsigned or signed
// integers of 1, 2 or 4 bytes, std::array<char, N> for a text kept as its
// raw bytes, std::array of numbers, or another record. Its layout is a
// specialisation of RecordLayout that gives the record's size and, for
// every member, its name and offset:
//
//   template <> struct RecordLayout<Example> {
//     static constexpr size_t size = 12;
//     static constexpr auto fields = std::make_tuple(
//         field("count", 0, &Example::count),    // uint16_t
//         field("name", 2, &Example::name));     // std::array<char, 10>
//   };
//   static_assert(layout_is_exact<Example>());
//
// The widths come from the members' types, so the static check proves that
// every offset is the end of the field before it and that the fields fill
// the record exactly. Every byte of the record belongs to a member (spare
// and reserved bytes too), so decoding any bytes and encoding the result
// gives the same bytes back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "toolkit/lowlevel/byte_fields.h"

namespace kv {

template <class Record>
struct RecordLayout;  // specialised for every record

template <class Record, class Member>
struct MemberField {
  std::string_view name;
  size_t offset;
  Member Record::*member;
};

template <class Record, class Member>
constexpr MemberField<Record, Member> field(std::string_view name, size_t offset,
                                            Member Record::*member) {
  return {name, offset, member};
}

namespace detail {

template <class T>
struct is_std_array : std::false_type {};
template <class E, size_t N>
struct is_std_array<std::array<E, N>> : std::true_type {};

template <class T>
constexpr bool is_number_v = std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                             (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);

// The number of bytes a member takes in its record.
template <class T>
constexpr size_t encoded_width() {
  if constexpr (is_number_v<T>) {
    return sizeof(T);
  } else if constexpr (is_std_array<T>::value) {
    return std::tuple_size_v<T> * encoded_width<typename T::value_type>();
  } else {
    return RecordLayout<T>::size;
  }
}

}  // namespace detail

template <class Record>
void encode_into(const Record& record, std::span<uint8_t> out);
template <class Record>
void decode_from(std::span<const uint8_t> in, Record& record);

namespace detail {

template <class T>
void put_member(std::span<uint8_t> out, size_t offset, const T& value) {
  if constexpr (is_number_v<T>) {
    using U = std::make_unsigned_t<T>;
    U bits = static_cast<U>(value);
    if constexpr (sizeof(T) == 1) put_u8(out, offset, static_cast<uint8_t>(bits));
    if constexpr (sizeof(T) == 2) put_u16(out, offset, static_cast<uint16_t>(bits));
    if constexpr (sizeof(T) == 4) put_u32(out, offset, static_cast<uint32_t>(bits));
  } else if constexpr (is_std_array<T>::value) {
    constexpr size_t w = encoded_width<typename T::value_type>();
    for (size_t i = 0; i < value.size(); ++i) put_member(out, offset + i * w, value[i]);
  } else {
    check_field(out.size(), offset, RecordLayout<T>::size);
    encode_into(value, out.subspan(offset, RecordLayout<T>::size));
  }
}

template <class T>
void get_member(std::span<const uint8_t> in, size_t offset, T& value) {
  if constexpr (is_number_v<T>) {
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    if constexpr (sizeof(T) == 1) bits = get_u8(in, offset);
    if constexpr (sizeof(T) == 2) bits = get_u16(in, offset);
    if constexpr (sizeof(T) == 4) bits = get_u32(in, offset);
    value = static_cast<T>(bits);
  } else if constexpr (is_std_array<T>::value) {
    constexpr size_t w = encoded_width<typename T::value_type>();
    for (size_t i = 0; i < value.size(); ++i) get_member(in, offset + i * w, value[i]);
  } else {
    check_field(in.size(), offset, RecordLayout<T>::size);
    decode_from(in.subspan(offset, RecordLayout<T>::size), value);
  }
}

}  // namespace detail

// The field table of a record: name, offset and width of every member, in
// the order of the layout.
template <class Record>
constexpr auto layout_table() {
  return std::apply(
      [](const auto&... f) {
        return std::array<FieldSpec, sizeof...(f)>{FieldSpec{
            f.name, f.offset,
            detail::encoded_width<std::remove_cvref_t<decltype(std::declval<Record>().*(f.member))>>()}...};
      },
      RecordLayout<Record>::fields);
}

// The record's fields are contiguous and fill exactly its size.
template <class Record>
constexpr bool layout_is_exact() {
  constexpr auto table = layout_table<Record>();
  return is_contiguous_layout(table, RecordLayout<Record>::size);
}

// Writes every field of `record` at its offset of `out`, which holds
// exactly one record.
template <class Record>
void encode_into(const Record& record, std::span<uint8_t> out) {
  detail::check_field(out.size(), 0, RecordLayout<Record>::size);
  std::apply([&](const auto&... f) { (detail::put_member(out, f.offset, record.*(f.member)), ...); },
             RecordLayout<Record>::fields);
}

template <class Record>
void decode_from(std::span<const uint8_t> in, Record& record) {
  detail::check_field(in.size(), 0, RecordLayout<Record>::size);
  std::apply([&](const auto&... f) { (detail::get_member(in, f.offset, record.*(f.member)), ...); },
             RecordLayout<Record>::fields);
}

// The record's bytes as they stand in its file.
template <class Record>
void encode(const Record& record, std::span<uint8_t, RecordLayout<Record>::size> out) {
  encode_into(record, std::span<uint8_t>(out));
}

// The record that the bytes of its file hold; for example
// `decode<UserRecord>(bytes)`.
template <class Record>
Record decode(std::span<const uint8_t, RecordLayout<Record>::size> in) {
  Record record{};
  decode_from(std::span<const uint8_t>(in), record);
  return record;
}

}  // namespace kv
