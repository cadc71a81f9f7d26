#include "common/file_statistics.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <span>

#include "common/crc16.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

// DOS is asked for this many 10,240-byte blocks at a time: with one call
// per block the calls cost more than the CRC. The check values do not
// depend on it, each block still gets its own CRC.
constexpr uint32_t BLOCKS_PER_READ = 20;

constexpr int PROGRESS_COLUMN = 35;
constexpr int PROGRESS_LAST_MARKER = 43;

// The moving dots of the statistics: a marker (04h) is added two columns
// further on for every block read; after the fifth the row starts again
// with one.
class ProgressDots {
 public:
  explicit ProgressDots(int row) : row_(row) {}

  void start() { put(PROGRESS_COLUMN, "\x04         "); }
  void advance() {
    if (next_ > PROGRESS_LAST_MARKER) {
      put(PROGRESS_COLUMN, "\x04        ");
      next_ = PROGRESS_COLUMN + 2;
      return;
    }
    put(next_, "\x04 ");
    next_ += 2;
  }
  void finish() { put(PROGRESS_COLUMN, "\x04 \x04 \x04 \x04 \x04"); }

 private:
  // In the colours of the message boxes, which the progress stands in.
  void put(int column, std::string_view text) const {
    if (row_ <= 0) return;
    const ColourScheme& c = config().colours;
    put_string(column, row_, c.contrast_colour, c.greeting_background_colour, text);
  }

  int row_;
  int next_ = PROGRESS_COLUMN + 2;
};

// Closes a DOS handle on every way out.
class ClosingHandle {
 public:
  explicit ClosingHandle(dos::Handle handle) : handle_(handle) {}
  ~ClosingHandle() { dos::close_file(handle_); }
  ClosingHandle(const ClosingHandle&) = delete;
  ClosingHandle& operator=(const ClosingHandle&) = delete;
  dos::Handle get() const { return handle_; }

 private:
  dos::Handle handle_;
};

// The buffer of the later blocks: several blocks when the memory can be
// had, else one. Empty when not even one block can be had.
struct BlockBuffer {
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t size = 0;
};

BlockBuffer allocate_block_buffer() {
  for (uint32_t blocks : {BLOCKS_PER_READ, 1u}) {
    const uint32_t size = blocks * STATISTICS_BLOCK_SIZE;
    BlockBuffer b{std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]), size};
    if (b.bytes) return b;
  }
  return {};
}

// The running check values.
struct Checks {
  uint32_t first = 0;
  uint32_t all = 0;

  // A first block whose CRC is 0 leaves the first-block value to the
  // next block whose CRC is not.
  void take(std::span<const uint8_t> block) {
    const uint16_t crc = kv::crc16(block);
    if (first == 0) first = crc;
    all ^= crc;
  }
};

}  // namespace

int file_statistics(std::string_view path, uint32_t& length, uint32_t& first_block_check,
                    uint32_t& all_blocks_check, int kind, int progress_row) {
  first_block_check = 0;
  all_blocks_check = 0;
  if (kind < STATISTICS_LENGTH || kind > STATISTICS_ALL_BLOCKS) return -1;

  dos::Handle handle = -1;
  if (dos::open_file(path, dos::kOpenRead, handle) != dos::kOk) return 1;
  const ClosingHandle file(handle);
  ProgressDots progress(progress_row);
  progress.start();

  uint32_t file_length = 0;
  uint32_t position = 0;
  if (dos::seek_file(handle, 0, dos::kSeekEnd, file_length) != dos::kOk ||
      dos::seek_file(handle, 0, dos::kSeekSet, position) != dos::kOk) {
    return 1;
  }
  if (kind == STATISTICS_LENGTH) {
    length = file_length;
    return 0;
  }

  Checks checks;
  std::array<uint8_t, STATISTICS_FIRST_BLOCK_SIZE> first_block{};
  uint32_t done = 0;
  if (dos::read_file(handle, first_block.data(), STATISTICS_FIRST_BLOCK_SIZE, done) != dos::kOk) return 1;
  progress.advance();
  if (done > 0) {
    if (kind == STATISTICS_FIRST_BLOCK) {
      checks.first = kv::crc16(std::span<const uint8_t>(first_block.data(), done));
    } else {
      checks.take(std::span<const uint8_t>(first_block.data(), done));
      BlockBuffer buffer = allocate_block_buffer();
      // Without memory for a whole block the later blocks stay as short
      // as the first.
      std::span<uint8_t> space = buffer.bytes ? std::span<uint8_t>(buffer.bytes.get(), buffer.size)
                                              : std::span<uint8_t>(first_block);
      const uint32_t block_size = buffer.bytes ? STATISTICS_BLOCK_SIZE : STATISTICS_FIRST_BLOCK_SIZE;
      // Bytes of an incomplete block kept at the start of `space` for the
      // next read (DOS may give less than asked before the end).
      uint32_t held = 0;
      for (;;) {
        const uint32_t want = static_cast<uint32_t>(space.size()) - held;
        if (dos::read_file(handle, space.data() + held, want, done) != dos::kOk || done > want) return 1;
        if (done == 0) {
          if (held > 0) {
            checks.take(space.first(held));
            progress.advance();
          }
          progress.advance();  // the read that found the end
          break;
        }
        held += done;
        uint32_t offset = 0;
        for (; held - offset >= block_size; offset += block_size) {
          checks.take(space.subspan(offset, block_size));
          progress.advance();
        }
        if (offset > 0) {
          std::copy(space.begin() + offset, space.begin() + held, space.begin());
          held -= offset;
        }
      }
    }
  }

  progress.finish();
  length = file_length;
  first_block_check = checks.first + 1;
  all_blocks_check = checks.all + 1;
  return 0;
}

}  // namespace kv
