/*
 * Moves fixed-size records and loose bytes through open handles in blocks. RecordReader refills
 * the caller's buffer when its records are used up, and BlockWriter gathers bytes until a block is
 * full. Neither closes its handle, so a writer must be flushed or destroyed before the caller
 * closes the file.
 */
#include "usage/record_files.h"

#include <algorithm>
#include <climits>

#include "common/data_file.h"
#include "platform/crt.h"
#include "usage/report_results.h"

namespace kv {

RecordReader::RecordReader(int handle, size_t record_size, std::span<uint8_t> buffer)
    : handle_(handle), size_(record_size), buffer_(buffer), position_(crt::lseek(handle, 0, 1)) {
  // The buffer holds whole records only; at least one.
  const size_t records = std::max<size_t>(buffer_.size() / size_, 1);
  if (buffer_.size() < size_) ended_ = true;
  buffer_ = buffer_.subspan(0, std::min(buffer_.size(), records * size_));
}

// The pointer leads into the shared buffer and holds only until a later call refills it.
const uint8_t* RecordReader::next() {
  if (used_ + size_ > have_) {
    if (ended_) return nullptr;
    const size_t ask = std::min<size_t>(buffer_.size(), UINT_MAX / size_ * size_);
    const int got = crt::read(handle_, buffer_.data(), static_cast<unsigned>(ask));
    // Bytes of a cut-off record are dropped: with records of 100 bytes, a read of 250 gives two.
    have_ = got > 0 ? static_cast<size_t>(got) / size_ * size_ : 0;
    used_ = 0;
    if (got < 0 || static_cast<size_t>(got) < ask) ended_ = true;
    if (have_ == 0) return nullptr;
  }
  const uint8_t* record = buffer_.data() + used_;
  used_ += size_;
  position_ += static_cast<long>(size_);
  return record;
}

void RecordReader::seek(long offset) {
  position_ = crt::lseek(handle_, offset, 0);
  have_ = used_ = 0;
  // A good seek also revives a reader that had reached its end.
  ended_ = position_ < 0 || buffer_.size() < size_;
}

BlockWriter::BlockWriter(int handle, size_t block) : handle_(handle), block_(block) { data_.reserve(block_); }

BlockWriter::~BlockWriter() { flush(); }

void BlockWriter::put(std::span<const uint8_t> bytes) {
  if (failed_) return;
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  if (data_.size() >= block_) flush();
}

void BlockWriter::put(std::string_view text) {
  put(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool BlockWriter::flush() {
  if (!failed_ && !data_.empty()) {
    size_t done = 0;
    while (done < data_.size()) {
      // Parts of at most 1 GB keep the count within the int that write returns.
      const unsigned part = static_cast<unsigned>(std::min<size_t>(data_.size() - done, 1u << 30));
      const int wrote = crt::write(handle_, data_.data() + done, part);
      if (wrote != static_cast<int>(part)) {
        failed_ = true;
        disk_full_ = write_result(wrote, part) == WRITE_DISK_FULL;
        break;
      }
      done += part;
    }
  }
  // Bytes are dropped after a failure too; they are not tried again.
  data_.clear();
  return !failed_;
}

int BlockWriter::failure(int otherwise) const { return disk_full_ ? REPORT_DISK_FULL : otherwise; }

size_t whole_records(int handle, size_t header, size_t record_size) {
  const long length = crt::filelength(handle);
  // This also covers a negative length from a failed call.
  if (length <= static_cast<long>(header)) return 0;
  return static_cast<size_t>(length - static_cast<long>(header)) / record_size;
}

}  // namespace kv
