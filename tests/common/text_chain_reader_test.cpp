// The one reader of text chains: the lines it gives, and how it ends on
// chains that are damaged, cyclic or longer than its reader can hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_chain_file.h"
#include "common/text_chain_reader.h"
#include "text_chain_fixture.h"

namespace {

using kvtest::TextFileImage;
using Lines = std::vector<std::string>;

// Each test builds a chain in a TextFileImage, alters it where needed and hands it to read(). The
// checks look at the complete lines, the reason the reading ended and the last line left without a
// separator.
class TextChainReader : public kvtest::TextChainTest {
 protected:
  // Each call rewrites the file and closes the handle again, so a test can read several times. The
  // open gets a copy of `head`, so the reading starts at the record the test named.
  kv::ChainText read(const TextFileImage& image, uint16_t head, size_t max_lines = SIZE_MAX) {
    put(image);
    uint16_t chain = head;
    EXPECT_EQ(kv::open_text_file(kPath, handle, chain), 1);
    kv::ChainText text = kv::read_text_chain(handle, head, max_lines);
    kv::close_handle(handle);
    return text;
  }
};

TEST_F(TextChainReader, GivesTheStoredLinesAcrossRecords) {
  TextFileImage image;
  image.add_chain({"OTHER"});
  // With separators and the end mark this is 3 + 7 + 70 + 70 + 1 + 10 + 1 = 162 bytes. At 98 text
  // bytes a record it takes two records and splits the line of v's, 18 characters in the first and
  // 51 in the second.
  const Lines lines = {"C:", "CD \\WP", std::string(69, 'w'), std::string(69, 'v'), "", "WP %USER%"};
  const uint16_t head = image.add_chain(lines);
  const kv::ChainText text = read(image, head);
  EXPECT_EQ(text.lines, lines);
  EXPECT_EQ(text.end, kv::CHAIN_END_MARK);
  EXPECT_TRUE(text.whole());
  EXPECT_EQ(text.records_read, 2u);
  EXPECT_EQ(text.open_line, "");
}

TEST_F(TextChainReader, EmptyTextAndNoChain) {
  TextFileImage image;
  const uint16_t head = image.add_chain({});
  kv::ChainText text = read(image, head);
  EXPECT_TRUE(text.lines.empty());
  EXPECT_EQ(text.end, kv::CHAIN_END_MARK);
  // Head 0 means no chain, which is told apart from the empty text above, whose record holds just
  // the end mark.
  text = read(image, 0);
  EXPECT_EQ(text.end, kv::CHAIN_NONE);
  EXPECT_EQ(text.records_read, 0u);
}

// Every way a chain can go wrong ends the reading, with the lines read
// up to there.
TEST_F(TextChainReader, DamagedChainsEnd) {
  struct Case {
    const char* what;
    void (*damage)(TextFileImage&);
    kv::ChainEnd end;
    size_t lines_at_least;
  };
  // Undamaged, record 1 holds the a's and 28 b's, record 2 the other 41 b's and 56 c's, record 3
  // the last 4 c's and the end mark. Clearing record 3 leaves two complete lines and removes the
  // mark that would end the reading before its link; clearing record 2 leaves one line.
  const Case cases[] = {
      {"a link back to the first record", [](TextFileImage& f) {
         f.record(3).text.fill(0);
         f.record(3).text[1] = 'x';
         f.record(3).next_record = 1;
       }, kv::CHAIN_TOO_LONG, 2},
      {"a record linked to itself", [](TextFileImage& f) {
         f.record(2).text.fill(0);
         f.record(2).next_record = 2;
       }, kv::CHAIN_TOO_LONG, 1},
      {"a link to a free record", [](TextFileImage& f) {
         f.add_free_record();  // 4
         f.record(2).next_record = 4;
         f.record(2).text.fill(0);
       }, kv::CHAIN_FREE_RECORD, 1},
      {"a link past the end of the file", [](TextFileImage& f) {
         f.record(2).next_record = 60000;
         f.record(2).text.fill(0);
       }, kv::CHAIN_UNREADABLE, 1},
      {"a link into a partial record at the end", [](TextFileImage& f) {
         f.record(3).text.fill(0);
         f.record(3).next_record = 4;
         f.tail = std::vector<uint8_t>(50, 0);
       }, kv::CHAIN_UNREADABLE, 2},
      {"a last record without the end mark", [](TextFileImage& f) { f.record(3).text.fill(0); }, kv::CHAIN_LAST_RECORD, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextFileImage image;
    image.add_chain({std::string(69, 'a'), std::string(69, 'b'), std::string(60, 'c')});  // 1-3
    c.damage(image);
    const kv::ChainText text = read(image, 1);
    EXPECT_EQ(text.end, c.end);
    EXPECT_GE(text.lines.size(), c.lines_at_least);
    // Holds for the loops too: a chain can't have more records than the file, so a longer one must
    // be going round.
    EXPECT_LE(text.records_read, image.records.size());
    for (const std::string& line : text.lines) EXPECT_LE(line.size(), kv::TEXT_LINE_LIMIT);
    EXPECT_LE(text.open_line.size(), kv::TEXT_LINE_LIMIT);
  }
}

TEST_F(TextChainReader, FirstRecordOutsideTheFileOrFreeGivesNoText) {
  TextFileImage image;
  image.add_chain({"A"});
  const uint16_t free = image.add_free_record();
  EXPECT_EQ(read(image, 9).end, kv::CHAIN_UNREADABLE);
  EXPECT_EQ(read(image, free).end, kv::CHAIN_FREE_RECORD);
}

// A line written by some other program without a separator for a long
// stretch is cut at 69 characters, so no reader's buffer overflows.
TEST_F(TextChainReader, OverlongLineIsCutAtSixtyNineCharacters) {
  TextFileImage image;
  // The q's fill records 1 to 3 and 6 bytes of record 4, so the cut must hold across records.
  image.add_chain({std::string(300, 'q'), "NEXT"});
  const kv::ChainText text = read(image, 1);
  EXPECT_EQ(text.lines, (Lines{std::string(69, 'q'), "NEXT"}));
}

TEST_F(TextChainReader, ReadingEndsAtTheReadersLastLine) {
  TextFileImage image;
  image.add_chain({"1", "2", "3", "4"});
  kv::ChainText text = read(image, 1, 2);
  EXPECT_EQ(text.lines, (Lines{"1", "2"}));
  EXPECT_EQ(text.end, kv::CHAIN_LINE_LIMIT);
  // The end mark follows the fourth line directly, yet the limit is what gets reported.
  text = read(image, 1, 4);
  EXPECT_EQ(text.lines.size(), 4u);
  EXPECT_EQ(text.end, kv::CHAIN_LINE_LIMIT);
}

TEST_F(TextChainReader, TextAfterTheLastSeparatorIsAnOpenLine) {
  TextFileImage image;
  image.add_chain({"DONE"});
  auto& text = image.record(1).text;
  // "DONE" FDh "HALF" FEh
  const std::string tail = "HALF";
  // "DONE" takes bytes 1 to 4 and its separator byte 5, so "HALF" goes over the old end mark at 6
  // and the new mark to 10.
  std::copy(tail.begin(), tail.end(), text.begin() + 6);
  text[10] = kv::TEXT_END_MARK;
  const kv::ChainText read_back = read(image, 1);
  EXPECT_EQ(read_back.lines, (Lines{"DONE"}));
  EXPECT_EQ(read_back.open_line, "HALF");
}

}  // namespace
