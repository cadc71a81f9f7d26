// Storing an editor's lines as a text chain, piece by piece, over an old
// chain of any length or state, and exporting the lines to a text file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/text_chain_file.h"
#include "common/text_chain_store.h"
#include "platform/crt.h"
#include "support/file_size_limit.h"
#include "text_chain_fixture.h"

namespace {

using kvtest::TextFileImage;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

class TextChainStore : public kvtest::TextChainTest {
 protected:
  // Stores `lines` over the chain at `head` (0: a new one); the result,
  // with `head` left as the store leaves it.
  int store(uint16_t& head, const Lines& lines) {
    return kv::store_custom_text(kPath, handle, head, lines, static_cast<int>(lines.size()));
  }
  // The text bytes of record `n` as stored.
  Bytes text_of(uint16_t n) const {
    const TextFileImage stored = image();
    const auto& text = stored.record(n).text;
    return Bytes(text.begin(), text.end());
  }
};

// Where the pieces of a text end: 98 text bytes a record, the end mark in
// the piece after a separator that filled the 98th byte exactly.
TEST_F(TextChainStore, PiecesBreakAtNinetyEightTextBytes) {
  struct Case {
    const char* what;
    Lines lines;
    size_t records;
    size_t end_mark_at;  // text byte of the last record that holds FEh (1-98)
  };
  const Case cases[] = {
      {"one short line", {"DIR"}, 1, 5},
      {"the end mark as the 97th byte", {std::string(69, 'a'), std::string(25, 'b')}, 1, 97},
      {"the end mark as the 98th byte", {std::string(69, 'a'), std::string(26, 'b')}, 1, 98},
      {"exactly 98 bytes with the last separator", {std::string(69, 'a'), std::string(27, 'b')}, 2, 1},
      {"two lines of 69 characters", {std::string(69, 'a'), std::string(69, 'b')}, 2, 43},
      {"an empty line", {""}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    crt::unlink(kPath);
    uint16_t head = 0;
    ASSERT_EQ(store(head, c.lines), 1);
    EXPECT_EQ(handle, kv::CLOSED_HANDLE) << "the store closes the file";
    const TextFileImage after = image();
    ASSERT_EQ(after.records.size(), c.records);
    EXPECT_EQ(head, c.records) << "the chain's last record comes back";
    const Bytes last = text_of(static_cast<uint16_t>(c.records));
    EXPECT_EQ(last[c.end_mark_at], kv::TEXT_END_MARK);
    for (size_t i = c.end_mark_at + 1; i < 100; ++i) ASSERT_EQ(last[i], 0) << "byte " << i << " behind the end mark";
    for (uint16_t n = 1; n <= c.records; ++n) {
      EXPECT_EQ(text_of(n)[0], 0) << "in use";
      EXPECT_EQ(text_of(n)[99], 0);
    }
    EXPECT_EQ(kvtest::lines_of_chain(after, 1), c.lines);
    expect_valid({1});
  }
}

TEST_F(TextChainStore, TwoFullLinesFillTheFirstRecordAndFortyTwoBytesOfTheSecond) {
  uint16_t head = 0;
  ASSERT_EQ(store(head, {std::string(69, 'a'), std::string(69, 'b')}), 1);
  Bytes first = text_of(1);
  Bytes expected_first(1, 0);
  expected_first.insert(expected_first.end(), 69, 'a');
  expected_first.push_back(0xFD);
  expected_first.insert(expected_first.end(), 28, 'b');
  expected_first.push_back(0);
  EXPECT_EQ(first, expected_first);
  Bytes expected_second(1, 0);
  expected_second.insert(expected_second.end(), 41, 'b');
  expected_second.push_back(0xFD);
  expected_second.push_back(0xFE);
  expected_second.resize(100, 0);
  EXPECT_EQ(text_of(2), expected_second);
  const TextFileImage after = image();
  EXPECT_EQ(after.record(1).next_record, 2);
  EXPECT_EQ(after.record(2).previous_record, 1);
  EXPECT_EQ(after.record(2).next_record, 0);
}

// The bytes a text cannot hold: lines are cut at 69 characters, FDh and
// FEh (the format's own ends) are dropped, and a line ends at a NUL as the
// editor's buffers do.
TEST_F(TextChainStore, IncomingLinesAreCutAndCleanedOfTheFormatsMarks) {
  struct Case {
    std::string line;
    std::string stored;
  };
  const Case cases[] = {
      {std::string(75, 'x'), std::string(69, 'x')},
      {"A\xFD" "B\xFE" "C", "ABC"},
      {std::string("ECHO\0HIDDEN", 11), "ECHO"},
      {"\xFD\xFE", ""},
      {std::string(69, 'y') + "\xFE", std::string(69, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(kv::stored_line_text(c.line), c.stored);
    crt::unlink(kPath);
    uint16_t head = 0;
    ASSERT_EQ(store(head, {c.line, "NEXT"}), 1);
    EXPECT_EQ(kvtest::lines_of_chain(image(), 1), (Lines{c.stored, "NEXT"}));
  }
}

TEST_F(TextChainStore, ShorterTextKeepsTheFirstRecordAndFreesTheRest) {
  TextFileImage image;
  const uint16_t head = image.add_chain({std::string(450, 'z')});
  ASSERT_EQ(image.records.size(), 5u);
  put(image);
  uint16_t chain = head;
  ASSERT_EQ(store(chain, {"ONE LINE"}), 1);
  EXPECT_EQ(chain, head) << "a one-record chain ends where it starts";
  const TextFileImage after = this->image();
  EXPECT_EQ(kvtest::lines_of_chain(after, head), (Lines{"ONE LINE"}));
  EXPECT_EQ(kvtest::free_list_of(after), (std::vector<uint16_t>{5, 4, 3, 2})) << "the last freed first in line";
  expect_valid({head});
}

TEST_F(TextChainStore, LongerTextOverwritesInPlaceAndGrowsWhereTheOldChainEnded) {
  TextFileImage image;
  image.add_chain({"OLD"});  // 1
  image.add_free_record();   // 2, on the free list
  image.add_chain({"KEEP"});  // 3
  put(image);
  uint16_t chain = 1;
  const Lines lines = {std::string(69, 'a'), std::string(69, 'b'), std::string(69, 'c')};
  ASSERT_EQ(store(chain, lines), 1);
  const TextFileImage after = this->image();
  EXPECT_EQ(kvtest::records_of_chain(after, 1), (std::vector<uint16_t>{1, 2, 4})) << "the free record first, then the end";
  EXPECT_EQ(chain, 4);
  EXPECT_EQ(kvtest::lines_of_chain(after, 1), lines);
  expect_valid({1, 3});
}

// A text that outgrows its chain on a full disk: its new records are
// made before any of the old text is written over, so with no room for
// them the old text stays whole rather than begin with the new lines and
// end with the old ones.
TEST_F(TextChainStore, ALongerTextWithNoRoomForItLeavesTheOldTextWhole) {
  TextFileImage image;
  image.add_chain({std::string(69, 'o'), std::string(69, 'p')});  // 1, 2
  image.add_free_record();                                          // 3, on the free list
  image.add_chain({"KEEP"});                                        // 4
  put(image);
  const Bytes before = host_bytes(kName);
  uint16_t chain = 1;
  const Lines lines = {std::string(69, 'a'), std::string(69, 'b'), std::string(69, 'c'), std::string(69, 'd'),
                       std::string(69, 'e')};  // four records: two more than the old text
  {
    const kvtest::FileSizeLimit full(static_cast<rlim_t>(before.size()));
    EXPECT_EQ(store(chain, lines), 0) << "the free record is not enough room";
  }
  EXPECT_EQ(host_bytes(kName), before);
  EXPECT_EQ(kvtest::lines_of_chain(this->image(), 1), (Lines{std::string(69, 'o'), std::string(69, 'p')}));
  expect_valid({1, 4});

  chain = 1;
  ASSERT_EQ(store(chain, lines), 1);
  EXPECT_EQ(kvtest::lines_of_chain(this->image(), 1), lines);
  expect_valid({1, 4});
}

// An old chain that loops is written over without turning the new chain
// into a loop, and what is left of it never frees a record of the new one.
TEST_F(TextChainStore, OldChainThatLoopsIsReplacedByASoundChain) {
  for (uint16_t back_to : {1, 2}) {
    SCOPED_TRACE(back_to);
    TextFileImage image;
    image.add_chain({std::string(250, 'o')});  // 1-3
    image.record(3).next_record = back_to;
    put(image);
    uint16_t chain = 1;
    const Lines lines = {std::string(69, 'n'), std::string(69, 'n'), std::string(69, 'n'), std::string(69, 'n'),
                         std::string(69, 'n')};
    ASSERT_EQ(store(chain, lines), 1);
    EXPECT_EQ(kvtest::lines_of_chain(this->image(), 1), lines);
    expect_valid({1});
    chain = 1;
    ASSERT_EQ(store(chain, {"SHORT"}), 1);
    EXPECT_EQ(kvtest::lines_of_chain(this->image(), 1), (Lines{"SHORT"}));
    expect_valid({1});
  }
}

TEST_F(TextChainStore, NothingToStoreOrNoFileGivesMinusOne) {
  uint16_t head = 0;
  EXPECT_EQ(kv::store_custom_text(kPath, handle, head, Lines{"A"}, 0), -1);
  EXPECT_FALSE(host_exists(kName));
  drive_c.mkdir(kName);
  EXPECT_EQ(kv::store_custom_text(kPath, handle, head, Lines{"A"}, 1), -1);
}

// A write that fails is reported, so the editor keeps the text.
TEST_F(TextChainStore, FailedPieceWriteIsReported) {
  link_to_full_device(kName);
  uint16_t head = 0;
  EXPECT_EQ(store(head, {"LOST?"}), 0);
  EXPECT_EQ(handle, kv::CLOSED_HANDLE);
}

TEST_F(TextChainStore, PieceWithNoRecordToBeHadFailsWithoutWriting) {
  TextFileImage image;
  put(image);
  const long full = kv::text_record_offset(65535) + 108;
  ASSERT_EQ(::truncate((drive_c / kName).c_str(), full), 0);
  uint16_t head = 0;
  EXPECT_EQ(store(head, {"X"}), 0);
  EXPECT_EQ(host_size(kName), full);

  // The same for a piece that needs a next record.
  kv::TextChainRecord record;
  uint16_t current = 0, next = 9, previous = 0;
  EXPECT_EQ(kv::write_text_piece(kPath, handle, record, current, next, previous, false), kv::TEXT_PIECE_FAILED);
  EXPECT_EQ(next, 0);
  EXPECT_EQ(host_size(kName), full);
}

TEST_F(TextChainStore, PieceForARecordBeyondTheEndIsRefused) {
  TextFileImage image;
  image.add_chain({"A"});
  put(image);
  kv::TextChainRecord record;
  uint16_t current = 40, next = 0, previous = 0;
  EXPECT_EQ(kv::write_text_piece(kPath, handle, record, current, next, previous, true), kv::TEXT_PIECE_FAILED);
  EXPECT_EQ(host_size(kName), 8 + 108);
}

TEST_F(TextChainStore, PiecesWrittenOneByOneLinkBothWays) {
  uint16_t chain_head = 0;
  ASSERT_EQ(kv::open_text_file(kPath, handle, chain_head), 1);
  uint16_t current = 0, next = 0, previous = 0;
  kv::TextChainRecord piece;
  piece.text[1] = 'A';
  piece.text[2] = kv::TEXT_LINE_SEPARATOR;
  ASSERT_EQ(kv::write_text_piece(kPath, handle, piece, current, next, previous, false), kv::TEXT_PIECE_WRITTEN);
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(next, 2);
  kv::TextChainRecord last;
  last.text[1] = kv::TEXT_END_MARK;
  ASSERT_EQ(kv::write_text_piece(kPath, handle, last, current, next, previous, true), kv::TEXT_PIECE_WRITTEN);
  EXPECT_EQ(current, 2) << "the last piece leaves the current record where it is";
  EXPECT_EQ(next, 0) << "no old chain is left";
  kv::close_handle(handle);
  EXPECT_EQ(kvtest::lines_of_chain(image(), 1), (Lines{"A"}));
  expect_valid({1});
}

class TextExport : public kvtest::TextChainTest {
 protected:
  Bytes export_lines(const Lines& lines, int last_line) {
    kv::DataHandle out = kv::CLOSED_HANDLE;
    EXPECT_EQ(kv::open_data_file(out, "C:\\OUT.BAT", kv::DATA_FILE_FLAGS | crt::OPEN_CREAT | crt::OPEN_TRUNC, "",
                                 kv::DATA_FILE_NO_HEADER),
              kv::DATA_FILE_OPEN);
    result = kv::export_text_lines(out, lines, last_line);
    kv::close_handle(out);
    return host_bytes("OUT.BAT");
  }
  static Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
  int result = 0;
};

TEST_F(TextExport, LinesEndInCrLfAndTheFileInOneCtrlZ) {
  struct Case {
    Lines lines;
    int last_line;
    std::string expected;
  };
  const Case cases[] = {
      {{"ABC", ""}, 2, "ABC\r\n\r\n\x1A"},
      {{std::string(75, 'L')}, 1, std::string(69, 'L') + "\r\n\x1A"},
      {{"ONE", "TWO", "THREE"}, 2, "ONE\r\nTWO\r\n\x1A"},
      {{"ONLY"}, 5, "ONLY\r\n\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(export_lines(c.lines, c.last_line), bytes(c.expected));
    EXPECT_EQ(result, 1);
  }
}

TEST_F(TextExport, NothingToWriteOrNoFileGivesMinusOne) {
  EXPECT_EQ(export_lines({"A"}, 0), Bytes{});
  EXPECT_EQ(result, -1);
  EXPECT_EQ(kv::export_text_lines(kv::CLOSED_HANDLE, Lines{"A"}, 1), -1);
}

TEST_F(TextExport, WriteThatFallsShortIsReported) {
  link_to_full_device("FULL.BAT");
  kv::DataHandle out = kv::CLOSED_HANDLE;
  ASSERT_EQ(kv::open_data_file(out, "C:\\FULL.BAT", kv::DATA_FILE_FLAGS, "", kv::DATA_FILE_NO_HEADER),
            kv::DATA_FILE_OPEN);
  EXPECT_EQ(kv::export_text_lines(out, Lines{"A"}, 1), 0);
  kv::close_handle(out);
}

}  // namespace
