// The stored form of a search record: where its fields lie and the
// scramble that must give every byte back, turn none into 0 and keep the
// order of the keys.

#include <gtest/gtest.h>

#include "librarian/search_record.h"

namespace {

TEST(SearchRecordTest, FieldsLieAtTheirOffsets) {
  kv::SearchRecord r;
  r.flag = 1;
  r.executable = {'V', 'I', 'M', '.', 'E', 'X', 'E'};
  r.program[0] = 'P';
  r.category[0] = 'W';
  r.company[29] = 'Z';
  r.end_byte = 0x0A;
  r.spare = ' ';
  const kv::SearchRecordBytes b = kv::encode_search_record(r);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 8), "VIM.EXE");
  EXPECT_EQ(b[37], 'P');
  EXPECT_EQ(b[60], 'W');
  EXPECT_EQ(b[92], 'Z');
  EXPECT_EQ(b[93], 0x0A);
  EXPECT_EQ(b[94], ' ');
  EXPECT_EQ(kv::decode_search_record(b), r);
}

// Every byte a record may hold: the flags, the newline of the end byte and
// the printable characters.
std::vector<uint8_t> stored_bytes() {
  std::vector<uint8_t> bytes = {1, 2, 0x0A};
  for (int c = 0x20; c <= 0x7E; ++c) bytes.push_back(static_cast<uint8_t>(c));
  return bytes;
}

TEST(SearchRecordTest, ScrambleGivesEveryByteBackAndTurnsNoneIntoZero) {
  for (size_t position = 0; position < kv::SEARCH_RECORD_SIZE; ++position) {
    for (uint8_t b : stored_bytes()) {
      kv::SearchRecordBytes r{};
      r[position] = b;
      kv::scramble_search_record(r, kv::SCRAMBLE_ADD, kv::SEARCH_RECORD_SIZE);
      ASSERT_NE(r[position], 0) << "byte " << int(b) << " at " << position;
      kv::scramble_search_record(r, kv::SCRAMBLE_SUBTRACT, kv::SEARCH_RECORD_SIZE);
      ASSERT_EQ(r[position], b) << "at " << position;
    }
  }
}

TEST(SearchRecordTest, ScrambledKeyBytesKeepTheirOrderAndZeroStaysFirst) {
  for (size_t position = 1; position < 93; ++position) {
    uint8_t previous = 0;  // a terminator sorts before every character
    for (int c = 0x20; c <= 0x7E; ++c) {
      kv::SearchRecordBytes r{};
      r[position] = static_cast<uint8_t>(c);
      kv::scramble_search_record(r, kv::SCRAMBLE_ADD, kv::SEARCH_RECORD_SIZE);
      ASSERT_GT(r[position], previous) << "character " << c << " at " << position;
      previous = r[position];
    }
  }
}

TEST(SearchRecordTest, ScrambleTouchesOnlyTheGivenLengthAndLeavesZeros) {
  kv::SearchRecordBytes r{};
  r.fill('A');
  r[3] = 0;
  kv::scramble_search_record(r, kv::SCRAMBLE_ADD, 10);
  EXPECT_EQ(r[3], 0);
  EXPECT_EQ(r[2], static_cast<uint8_t>('A' + kv::search_scramble_value(2)));
  for (size_t i = 10; i < r.size(); ++i) EXPECT_EQ(r[i], 'A') << i;
}

}  // namespace
