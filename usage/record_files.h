#pragma once
// Whole records in and out of files opened through the run-time's
// handles, a block at a time: the logs read for a report, the run files
// and temp.srt, the backups of a deletion, the report file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Hands out the records of an open file one by one, reading a bufferful
// at a time into memory the caller owns. A read that comes short ends
// the records there: the bytes of a cut-off record are never one.
class RecordReader {
 public:
  RecordReader(int handle, size_t record_size, std::span<uint8_t> buffer);
  // The next record, or null at the end of the whole records.
  const uint8_t* next();
  // The file offset of the record next() gives next; seek() goes back to
  // such an offset.
  long position() const { return position_; }
  void seek(long offset);

 private:
  int handle_;
  size_t size_;
  std::span<uint8_t> buffer_;
  size_t have_ = 0;
  size_t used_ = 0;
  long position_;
  bool ended_ = false;
};

// Collects bytes and writes them a block at a time; a write that takes
// fewer bytes than given (a full disk) fails the writer for good.
class BlockWriter {
 public:
  explicit BlockWriter(int handle, size_t block = 64 * 1024);
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  void put(std::span<const uint8_t> bytes);
  void put(std::string_view text);
  // Writes out what is collected; false once any write has failed.
  bool flush();
  bool failed() const { return failed_; }
  // The write that failed found the disk full.
  bool disk_full() const { return disk_full_; }
  // `otherwise`, or REPORT_DISK_FULL when the failed write found the disk
  // full.
  int failure(int otherwise) const;

 private:
  int handle_;
  std::vector<uint8_t> data_;
  size_t block_;
  bool failed_ = false;
  bool disk_full_ = false;
};

// Whole records of `record_size` after a header of `header` bytes in an
// open file, counted from its length now.
size_t whole_records(int handle, size_t header, size_t record_size);

}  // namespace kv
