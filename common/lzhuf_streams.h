#pragma once
// Where the LZHUF decoder takes its compressed bytes from and puts the
// expanded ones: the DOS files of an expansion, or memory in the tests and
// tools.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace kv {

class LzhufByteSource {
 public:
  virtual ~LzhufByteSource() = default;
  // Reads up to buffer.size() bytes into buffer: the count read (0 at the
  // end of the data), or -1 on a read error.
  virtual long read(std::span<std::uint8_t> buffer) = 0;
};

class LzhufByteSink {
 public:
  virtual ~LzhufByteSink() = default;
  // Writes all of `bytes`; false when they could not all be written (a
  // write error or a full disk).
  virtual bool write(std::span<const std::uint8_t> bytes) = 0;
};

// Reads a byte string it does not own; it must outlive the source.
class LzhufMemorySource : public LzhufByteSource {
 public:
  explicit LzhufMemorySource(std::span<const std::uint8_t> data) : data_(data) {}
  long read(std::span<std::uint8_t> buffer) override {
    const std::size_t n = std::min(buffer.size(), data_.size() - position_);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(position_), n, buffer.begin());
    position_ += n;
    return static_cast<long>(n);
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
};

class LzhufMemorySink : public LzhufByteSink {
 public:
  bool write(std::span<const std::uint8_t> bytes) override {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return true;
  }
  std::vector<std::uint8_t> data;
};

}  // namespace kv
