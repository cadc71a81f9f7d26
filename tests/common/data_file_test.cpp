// The data-file header, the opening of data files and the record input
// and output by position, on files of drive C:.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/scrambler.h"
#include "data_file_fixture.h"
#include "support/file_size_limit.h"
#include "platform/crt.h"

namespace {

using Bytes = std::vector<uint8_t>;
using kv::DataHandle;

constexpr int kFlags = kv::DATA_FILE_FLAGS;

// A header as another program might have written it: any first byte, any
// five signature characters, scrambled with the header key.
Bytes header_bytes(uint8_t first, const std::string& signature) {
  Bytes bytes(6, 0);
  bytes[0] = first;
  for (size_t i = 0; i < 5 && i < signature.size(); ++i) bytes[1 + i] = static_cast<uint8_t>(signature[i]);
  kv::scramble_buffer(std::span<uint8_t>(bytes).subspan(1, 5), kv::SCRAMBLE_KEY_HEADER);
  return bytes;
}

Bytes records(size_t count, size_t size) {
  Bytes bytes;
  for (size_t r = 0; r < count; ++r) bytes.insert(bytes.end(), size, static_cast<uint8_t>('A' + r));
  return bytes;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

long position_of(DataHandle handle) { return crt::lseek(handle, 0, 1); }

class DataFileOpen : public kvtest::DataFileTest {
 protected:
  void TearDown() override {
    kv::close_handle(handle);
    DataFileTest::TearDown();
  }
  DataHandle handle = kv::CLOSED_HANDLE;
};

TEST_F(DataFileOpen, NewFileHoldsExactlyTheHeaderAndReadsBackAsOurs) {
  ASSERT_EQ(kv::open_data_file(handle, "C:\\NEW.DAT", kFlags, "KV51 ", kv::DATA_FILE_CREATE), kv::DATA_FILE_OPEN);
  EXPECT_GE(handle, 0);
  EXPECT_EQ(position_of(handle), 6);
  kv::close_handle(handle);
  EXPECT_EQ(host_bytes("NEW.DAT"), header_bytes(0x1A, "KV51 "));

  EXPECT_EQ(kv::open_data_file(handle, "C:\\NEW.DAT", kFlags, "KV51 ", 0), kv::DATA_FILE_OPEN);
  EXPECT_EQ(position_of(handle), 6);
}

TEST_F(DataFileOpen, SignatureIsComparedIgnoringCaseAndTheFirstByteIsNotTested) {
  struct Case {
    std::string label;
    uint8_t first;
    std::string signature;
    int expected;
  };
  const std::vector<Case> cases = {
      {"as written", 0x1A, "KV51 ", kv::DATA_FILE_OPEN},
      {"lower case", 0x1A, "kv51 ", kv::DATA_FILE_OPEN},
      {"first byte not 1Ah", 0x00, "KV51 ", kv::DATA_FILE_OPEN},
      {"another version", 0x1A, "KV50 ", kv::DATA_FILE_WRONG_SIGNATURE},
      {"last character differs", 0x1A, "KV51X", kv::DATA_FILE_WRONG_SIGNATURE},
  };
  for (const Case& c : cases) {
    write_host_bytes("OLD.DAT", concat(header_bytes(c.first, c.signature), records(1, 10)));
    EXPECT_EQ(kv::open_data_file(handle, "C:\\OLD.DAT", kFlags, "KV51 ", 0), c.expected) << c.label;
    EXPECT_GE(handle, 0) << c.label << ": the handle stays open for the caller";
    EXPECT_EQ(position_of(handle), 6) << c.label;
    kv::close_handle(handle);
  }
}

// A file too short for its header holds no signature at all: nothing
// beyond what was read is compared.
TEST_F(DataFileOpen, ShortHeaderIsAWrongSignature) {
  const Bytes header = header_bytes(0x1A, "KV51 ");
  for (size_t length : {0u, 1u, 3u, 5u}) {
    write_host_bytes("SHORT.DAT", Bytes(header.begin(), header.begin() + static_cast<long>(length)));
    EXPECT_EQ(kv::open_data_file(handle, "C:\\SHORT.DAT", kFlags, "KV51 ", 0), kv::DATA_FILE_WRONG_SIGNATURE)
        << length << " bytes";
    EXPECT_GE(handle, 0);
    kv::close_handle(handle);
    EXPECT_EQ(host_size("SHORT.DAT"), static_cast<long>(length)) << "a short file is not rewritten";
  }
}

TEST_F(DataFileOpen, MissingFileOrEmptyPathIsNotOpened) {
  EXPECT_EQ(kv::open_data_file(handle, "C:\\NONE.DAT", kFlags, "KV51 ", 0), kv::DATA_FILE_NOT_OPEN);
  EXPECT_EQ(handle, kv::CLOSED_HANDLE);
  EXPECT_FALSE(host_exists("NONE.DAT"));

  // A handle still open from before is closed, whatever the path.
  ASSERT_EQ(kv::open_data_file(handle, "C:\\NEW.DAT", kFlags, "KV51 ", kv::DATA_FILE_CREATE), kv::DATA_FILE_OPEN);
  EXPECT_EQ(kv::open_data_file(handle, "", kFlags, "KV51 ", kv::DATA_FILE_CREATE), kv::DATA_FILE_NOT_OPEN);
  EXPECT_EQ(handle, kv::CLOSED_HANDLE);
}

TEST_F(DataFileOpen, FileWithoutHeaderIsNeitherCheckedNorGivenOne) {
  ASSERT_EQ(kv::open_data_file(handle, "C:\\PLAIN.DAT", kFlags, "KV51 ",
                               kv::DATA_FILE_CREATE | kv::DATA_FILE_NO_HEADER),
            kv::DATA_FILE_OPEN);
  EXPECT_EQ(position_of(handle), 0);
  kv::close_handle(handle);
  EXPECT_EQ(host_size("PLAIN.DAT"), 0);

  write_host_bytes("PLAIN.DAT", {'t', 'e', 'x', 't'});
  EXPECT_EQ(kv::open_data_file(handle, "C:\\PLAIN.DAT", kFlags, "KV51 ", kv::DATA_FILE_NO_HEADER),
            kv::DATA_FILE_OPEN);
  EXPECT_EQ(position_of(handle), 0);
}

// An open that empties a file leaves no header to check: it gets a new one.
TEST_F(DataFileOpen, TruncatingOpenCountsAsNew) {
  write_host_bytes("OLD.DAT", concat(header_bytes(0x1A, "XXXXX"), records(3, 10)));
  EXPECT_EQ(kv::open_data_file(handle, "C:\\OLD.DAT", kFlags | crt::OPEN_CREAT | crt::OPEN_TRUNC, "KV51 ",
                               kv::DATA_FILE_CREATE),
            kv::DATA_FILE_OPEN);
  kv::close_handle(handle);
  EXPECT_EQ(host_bytes("OLD.DAT"), header_bytes(0x1A, "KV51 "));
}

// A file left without its whole header would read as foreign ever after.
TEST_F(DataFileOpen, NewFileWhoseHeaderCannotBeWrittenIsRemoved) {
  link_to_full_device("FULL.DAT");
  EXPECT_EQ(kv::open_data_file(handle, "C:\\FULL.DAT", kFlags | crt::OPEN_CREAT | crt::OPEN_TRUNC, "KV51 ",
                               kv::DATA_FILE_CREATE),
            kv::DATA_FILE_NOT_OPEN);
  EXPECT_EQ(handle, kv::CLOSED_HANDLE);
  EXPECT_FALSE(host_exists("FULL.DAT"));
}

class RecordIo : public DataFileOpen {
 protected:
  // Opens FILE.DAT holding `contents` as a file without header.
  void open_with(const Bytes& contents) {
    write_host_bytes("FILE.DAT", contents);
    ASSERT_EQ(kv::open_data_file(handle, "C:\\FILE.DAT", kFlags, "", kv::DATA_FILE_NO_HEADER), kv::DATA_FILE_OPEN);
  }
};

TEST_F(RecordIo, ReadCountsRecordsFromOneAfterTheHeaderOrTakesAnOffset) {
  open_with(concat(header_bytes(0x1A, "KV51 "), concat(records(2, 10), Bytes{'z', 'z', 'z'})));
  struct Case {
    std::string label;
    int32_t number, offset;
    int expected_count;
    uint8_t expected_first;
  };
  const std::vector<Case> cases = {
      {"record 1", 1, -1, 10, 'A'},
      {"record 2", 2, -1, 10, 'B'},
      {"partial record 3", 3, -1, 3, 'z'},
      {"record 4, past the end", 4, -1, 0, '-'},
      {"offset wins over the number", 1, 16, 10, 'B'},
      {"record 0 lies inside the header", 0, -1, 0, '-'},
  };
  for (const Case& c : cases) {
    Bytes record(10, '-');
    EXPECT_EQ(kv::read_record(handle, record, 6, c.number, c.offset), c.expected_count) << c.label;
    EXPECT_EQ(record[0], c.expected_first) << c.label;
  }
}

TEST_F(RecordIo, PositionZeroCountsOnlyForAFileWithoutHeader) {
  open_with(records(2, 10));
  Bytes record(10, '-');
  EXPECT_EQ(kv::read_record(handle, record, 0, 1, -1), 10);
  EXPECT_EQ(record[0], 'A');
  record.assign(10, '-');
  EXPECT_EQ(kv::read_record(handle, record, 6, 1, 0), 0);
  EXPECT_EQ(record[0], '-');
}

TEST_F(RecordIo, WriteCountsRecordsFromZeroAfterTheHeader) {
  open_with(concat(header_bytes(0x1A, "KV51 "), records(3, 10)));
  EXPECT_EQ(kv::write_record(handle, Bytes(10, 'x'), 6, 1, false), 1);
  kv::close_handle(handle);
  Bytes expected = concat(header_bytes(0x1A, "KV51 "), records(3, 10));
  std::fill(expected.begin() + 16, expected.begin() + 26, 'x');
  EXPECT_EQ(host_bytes("FILE.DAT"), expected);
}

TEST_F(RecordIo, AppendCutsAPartialRecordFirst) {
  const Bytes whole = concat(header_bytes(0x1A, "KV51 "), records(2, 10));
  open_with(concat(whole, Bytes(5, '?')));  // header + 2.5 records
  EXPECT_EQ(kv::write_record(handle, Bytes(10, 'n'), 6, 0, true), 1);
  kv::close_handle(handle);
  EXPECT_EQ(host_bytes("FILE.DAT"), concat(whole, Bytes(10, 'n')));
}

// No unsigned wrap of the record count: the record goes right after the
// header, and the file does not grow to gigabytes.
TEST_F(RecordIo, AppendToAFileShorterThanItsHeaderStartsAfterTheHeader) {
  open_with({0x1A, 0x00, 0x00});
  EXPECT_EQ(kv::write_record(handle, Bytes(10, 'n'), 6, 0, true), 1);
  kv::close_handle(handle);
  EXPECT_EQ(host_size("FILE.DAT"), 16);
  EXPECT_EQ(host_bytes("FILE.DAT"), concat({0x1A, 0, 0, 0, 0, 0}, Bytes(10, 'n')));
}

// The device takes no seek (every position is 0), so the records go to
// position 0 of a file without header: only the write itself fails.
TEST_F(RecordIo, ShortWriteOnAFullDiskIsAFailure) {
  link_to_full_device("FULL.DAT");
  ASSERT_EQ(kv::open_data_file(handle, "C:\\FULL.DAT", kFlags, "", kv::DATA_FILE_NO_HEADER), kv::DATA_FILE_OPEN);
  EXPECT_EQ(kv::write_record(handle, Bytes(10, 'x'), 0, 0, false), 0);
  EXPECT_EQ(kv::write_record(handle, Bytes(10, 'x'), 0, 0, true), 0);
}

// Why a write failed decides the message the user sees: a disk that takes
// part of a record, or none of it, is full; a file that takes no writes at
// all is not.
TEST_F(RecordIo, AFailedWriteTellsAFullDiskFromAnyOtherFailure) {
  struct Case {
    const char* label;
    rlim_t limit;    // the host's file size limit while the record is written
    bool read_only;  // the file is open for reading only
    int expected;
  };
  const Case cases[] = {
      {"whole", RLIM_INFINITY, false, kv::WRITE_DONE},
      {"4 of its 10 bytes", 6 + 2 * 10 + 4, false, kv::WRITE_DISK_FULL},
      {"none of its bytes", 6 + 2 * 10, false, kv::WRITE_DISK_FULL},
      {"a file open for reading", RLIM_INFINITY, true, kv::WRITE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    write_host_bytes("FILE.DAT", concat(header_bytes(0x1A, "KV51 "), records(2, 10)));
    const int flags = c.read_only ? (crt::OPEN_RDONLY | crt::OPEN_BINARY) : kFlags;
    ASSERT_EQ(kv::open_data_file(handle, "C:\\FILE.DAT", flags, "KV51 ", 0), kv::DATA_FILE_OPEN);
    int result = -1;
    {
      const kvtest::FileSizeLimit limit(c.limit);
      result = kv::put_record(handle, Bytes(10, 'n'), 6, 0, true);
    }
    kv::close_handle(handle);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(host_size("FILE.DAT"), c.expected == kv::WRITE_DONE ? 36 : 26) << "never a fragment of a record";
  }
  EXPECT_EQ(kv::write_failure_message(kv::WRITE_DISK_FULL), "Insufficient Disk Space.");
  EXPECT_EQ(kv::write_failure_message(kv::WRITE_FAILED), "Unable To Write To The File!");
}

TEST_F(RecordIo, ClosedHandleReadsAndWritesNothing) {
  Bytes record(10, '-');
  EXPECT_EQ(kv::read_record(kv::CLOSED_HANDLE, record, 6, 1, -1), 0);
  EXPECT_EQ(kv::write_record(kv::CLOSED_HANDLE, record, 6, 0, false), 0);
  DataHandle h = kv::CLOSED_HANDLE;
  EXPECT_EQ(kv::close_handle(h), 0);
  EXPECT_EQ(h, kv::CLOSED_HANDLE);
}

}  // namespace
