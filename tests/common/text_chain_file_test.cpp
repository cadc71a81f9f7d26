// The text-chain files: opening and creating them, the free list, and the
// allocation and release of records, with links read from the file that
// cannot be trusted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/scrambler.h"
#include "common/text_chain_file.h"
#include "common/text_chain_reader.h"
#include "text_chain_fixture.h"

namespace {

using kvtest::TextFileImage;
using Bytes = std::vector<uint8_t>;

class TextChainFile : public kvtest::TextChainTest {};

TEST_F(TextChainFile, NewFileIsTheHeaderAndAnEmptyFreeList) {
  uint16_t chain_head = 7;
  ASSERT_EQ(kv::open_text_file(kPath, handle, chain_head), 1);
  EXPECT_EQ(chain_head, 0) << "a new file holds no chain";
  kv::close_handle(handle);
  const auto header = kv::make_data_file_header("KV51 ");
  Bytes expected(header.begin(), header.end());
  expected.insert(expected.end(), {0, 0});
  EXPECT_EQ(host_bytes(kName), expected);
}

TEST_F(TextChainFile, FileWithAnotherSignatureIsUsedAsItIs) {
  TextFileImage image;
  image.signature = "XX99 ";
  image.add_chain({"DIR"});
  put(image);
  uint16_t chain_head = 1;
  ASSERT_EQ(kv::open_text_file(kPath, handle, chain_head), 1);
  EXPECT_EQ(chain_head, 1);
  kv::close_handle(handle);
  EXPECT_EQ(host_bytes(kName), image.bytes());
}

// A name that exists but cannot be opened as a file is never replaced by
// a new one.
TEST_F(TextChainFile, NameThatCannotBeOpenedIsLeftAlone) {
  drive_c.mkdir(kName);
  uint16_t chain_head = 3;
  EXPECT_EQ(kv::open_text_file(kPath, handle, chain_head), 0);
  EXPECT_EQ(handle, kv::CLOSED_HANDLE);
  EXPECT_EQ(chain_head, 3);
  uint16_t number = 0;
  EXPECT_EQ(kv::alloc_record(kPath, handle, number), 0);
  EXPECT_EQ(kv::free_record_chain(kPath, handle, 1), 0);
}

TEST_F(TextChainFile, FreedRecordIsStoredWithTheFreeMark) {
  TextFileImage image;
  image.add_chain({"ECHO"});
  put(image);
  ASSERT_EQ(kv::free_record_chain(kPath, handle, 1), 1);
  EXPECT_EQ(handle, kv::CLOSED_HANDLE) << "a file it opened itself is closed again";
  const Bytes bytes = host_bytes(kName);
  ASSERT_EQ(bytes.size(), 8u + 108u);
  EXPECT_EQ(bytes[6], 1);
  EXPECT_EQ(bytes[7], 0) << "the free-list head names record 1";
  EXPECT_EQ(bytes[8], kv::TEXT_FREE_MARK);
  // The rest is a zeroed record with its number, scrambled.
  std::array<uint8_t, 108> plain{};
  std::copy(bytes.begin() + 8, bytes.end(), plain.begin());
  kv::scramble_buffer(plain, kv::SCRAMBLE_KEY_TEXT);
  EXPECT_NE(plain[0], 0) << "unscrambled, a free record's byte 0 is not 0";
  for (size_t i = 1; i < 100; ++i) ASSERT_EQ(plain[i], 0) << "text byte " << i;
  EXPECT_EQ(plain[100], 1);
  EXPECT_EQ(plain[102] | plain[103] | plain[104] | plain[105] | plain[106] | plain[107], 0);
}

TEST_F(TextChainFile, ReleasedRecordsAreAllocatedAgainBeforeTheFileGrows) {
  TextFileImage image;
  const uint16_t head = image.add_chain({std::string(69, 'a'), std::string(69, 'b'), std::string(69, 'c')});
  ASSERT_EQ(image.records.size(), 3u);
  put(image);
  ASSERT_EQ(kv::free_record_chain(kPath, handle, head), 1);
  EXPECT_EQ(kvtest::free_list_of(this->image()), (std::vector<uint16_t>{3, 2, 1})) << "the last freed first";
  expect_valid({});
  const long length = host_size(kName);
  std::vector<uint16_t> given;
  for (int i = 0; i < 3; ++i) {
    uint16_t number = 0;
    ASSERT_EQ(kv::alloc_record(kPath, handle, number), 1);
    given.push_back(number);
    EXPECT_EQ(host_size(kName), length);
  }
  EXPECT_EQ(given, (std::vector<uint16_t>{3, 2, 1}));
  uint16_t number = 0;
  ASSERT_EQ(kv::alloc_record(kPath, handle, number), 1);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(host_size(kName), 8 + 4 * 108);
  kv::close_handle(handle);
  const TextFileImage after = this->image();
  EXPECT_EQ(after.free_head, 0);
  for (uint16_t n = 1; n <= 4; ++n) {
    EXPECT_FALSE(after.is_free(n)) << n;
    EXPECT_EQ(after.record(n), kv::TextChainRecord{.record_number = n}) << "a fresh record is zeroed, record " << n;
  }
}

// The free-list head is taken only when it names a free record of its own
// number; any other head is dropped and the record appended.
TEST_F(TextChainFile, FreeListHeadIsTakenOnlyWhenItNamesAFreeRecord) {
  struct Case {
    const char* what;
    uint16_t head;
    bool number_mismatch;
    uint16_t expected;
    uint16_t head_after;
  };
  for (const Case& c : {Case{"a free record", 3, false, 3, 2}, Case{"a record in use", 1, false, 5, 0},
                        Case{"a record past the end", 40, false, 5, 0},
                        Case{"a free record of another number", 3, true, 5, 0}}) {
    SCOPED_TRACE(c.what);
    TextFileImage image;
    image.add_chain({"CD \\"});  // 1
    image.add_free_record();     // 2
    image.add_free_record();     // 3, free list 3 -> 2
    image.add_chain({"DIR"});    // 4
    if (c.number_mismatch) image.record(3).record_number = 9;
    image.free_head = c.head;
    put(image);
    uint16_t number = 0;
    ASSERT_EQ(kv::alloc_record(kPath, handle, number), 1);
    kv::close_handle(handle);
    EXPECT_EQ(number, c.expected);
    const TextFileImage after = this->image();
    EXPECT_EQ(after.free_head, c.head_after);
    EXPECT_FALSE(after.is_free(number));
    EXPECT_EQ(kvtest::lines_of_chain(after, 1), (std::vector<std::string>{"CD \\"})) << "other chains are untouched";
    EXPECT_EQ(kvtest::lines_of_chain(after, 4), (std::vector<std::string>{"DIR"}));
  }
}

// A file cut short in the middle of the second record of a chain: that
// record is never handed out again, else the chain would run on into the
// new text. Its place becomes a free record on no list, where a reader of
// the chain stops; the new record goes after it.
TEST_F(TextChainFile, APartialRecordAtTheEndIsNeverHandedOut) {
  TextFileImage image;
  image.add_chain({std::string(69, 'a'), std::string(69, 'b')});
  Bytes cut = image.bytes();
  cut.resize(8 + 108 + 50);
  write_host_bytes(kName, cut);
  uint16_t number = 0;
  ASSERT_EQ(kv::alloc_record(kPath, handle, number), 1);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(host_size(kName), 8 + 3 * 108);
  const kv::ChainText text = kv::read_text_chain(handle, 1, 30);
  kv::close_handle(handle);
  EXPECT_EQ(text.end, kv::CHAIN_FREE_RECORD);
  const TextFileImage after = this->image();
  EXPECT_TRUE(after.tail.empty());
  EXPECT_TRUE(after.is_free(2));
  EXPECT_EQ(after.free_head, 0) << "on no list";
  EXPECT_EQ(after.record(3), kv::TextChainRecord{.record_number = 3});
}

// Record numbers are 16-bit: a file of 65,535 records takes no more.
TEST_F(TextChainFile, AppendPastTheLastRecordNumberIsRefused) {
  TextFileImage image;
  put(image);
  const long full = kv::text_record_offset(65535) + 108;
  ASSERT_EQ(::truncate((drive_c / kName).c_str(), full), 0);
  uint16_t number = 0;
  EXPECT_EQ(kv::alloc_record(kPath, handle, number), 0);
  EXPECT_EQ(host_size(kName), full);
}

TEST_F(TextChainFile, ReleaseFollowsTheChainAndStopsAtAFreeRecord) {
  TextFileImage image;
  const uint16_t head = image.add_chain({std::string(200, 'x')});  // records 1-3
  put(image);
  ASSERT_EQ(kv::free_record_chain(kPath, handle, head), 1);
  // Freeing the same chain again finds its head free and stops there.
  ASSERT_EQ(kv::free_record_chain(kPath, handle, head), 1);
  EXPECT_EQ(kvtest::free_list_of(this->image()), (std::vector<uint16_t>{3, 2, 1}));
  expect_valid({});
}

TEST_F(TextChainFile, ChainHeadZeroReleasesNothing) {
  TextFileImage image;
  image.add_chain({"A"});
  put(image);
  const Bytes before = host_bytes(kName);
  EXPECT_EQ(kv::free_record_chain(kPath, handle, 0), 1);
  EXPECT_EQ(host_bytes(kName), before);
}

// Damaged links end the release without a loop, without writing past the
// end of the file and without freeing records of another chain.
TEST_F(TextChainFile, ReleaseStopsAtLinksThatDoNotFit) {
  struct Case {
    const char* what;
    void (*damage)(TextFileImage&);
    std::vector<uint16_t> freed;  // the free list afterwards
  };
  const Case cases[] = {
      {"a chain that loops back to its head",
       [](TextFileImage& f) { f.record(3).next_record = 1; }, {3, 2, 1}},
      {"a link to a record in the partial tail",
       [](TextFileImage& f) {
         f.record(3).next_record = 5;
         f.tail = Bytes(60, 0);
       },
       {3, 2, 1}},
      {"a link past the end of the file", [](TextFileImage& f) { f.record(2).next_record = 900; }, {2, 1}},
      {"a link into another chain", [](TextFileImage& f) { f.record(2).next_record = 4; }, {2, 1}},
      {"a record of another number", [](TextFileImage& f) { f.record(2).record_number = 7; }, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextFileImage image;
    image.add_chain({std::string(200, 'x')});  // 1-3
    image.add_chain({"OTHER"});                // 4
    c.damage(image);
    put(image);
    const long length = host_size(kName);
    ASSERT_EQ(kv::free_record_chain(kPath, handle, 1), 1);
    EXPECT_EQ(host_size(kName), length) << "nothing is written past the end";
    const TextFileImage after = this->image();
    EXPECT_EQ(kvtest::free_list_of(after), c.freed);
    EXPECT_FALSE(after.is_free(4));
    EXPECT_EQ(kvtest::lines_of_chain(after, 4), (std::vector<std::string>{"OTHER"}));
  }
}

// A line whose custom application names a record in the middle of a chain
// frees nothing: that record's back link shows it is not a chain's head.
TEST_F(TextChainFile, RecordInsideAChainIsNotReleasedAsAHead) {
  TextFileImage image;
  image.add_chain({std::string(200, 'x')});
  put(image);
  const Bytes before = host_bytes(kName);
  ASSERT_EQ(kv::free_record_chain(kPath, handle, 2), 1);
  EXPECT_EQ(host_bytes(kName), before);
}

TEST_F(TextChainFile, PathIsTheDataDirectoryAndUpToEightCharactersOfTheMenuName) {
  EXPECT_EQ(kv::text_file_path("C:\\KV\\DATA", "MENU", kv::CUSTOM_TEXT_EXTENSION), "C:\\KV\\DATA\\MENU.CUS");
  EXPECT_EQ(kv::text_file_path("D:", "ACCOUNTING", kv::HELP_TEXT_EXTENSION), "D:\\ACCOUNTI.KVH");
}

}  // namespace
