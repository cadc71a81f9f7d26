#include "common/lzhuf_expand.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/lzhuf_decoder.h"
#include "common/lzhuf_streams.h"
#include "platform/dos.h"
#include "toolkit/lowlevel/screen_output.h"

namespace kv {

namespace {

// The decoder's pieces, read from an open DOS file.
class DosFileSource : public LzhufByteSource {
 public:
  explicit DosFileSource(dos::Handle handle) : handle_(handle) {}
  long read(std::span<std::uint8_t> buffer) override {
    std::uint32_t done = 0;
    if (dos::read_file(handle_, buffer.data(), static_cast<std::uint32_t>(buffer.size()), done) != dos::kOk) return -1;
    return static_cast<long>(done);
  }

 private:
  dos::Handle handle_;
};

// The decoder's pieces, written to an open DOS file. DOS reports a full
// disk as a write of fewer bytes than asked.
class DosFileSink : public LzhufByteSink {
 public:
  explicit DosFileSink(dos::Handle handle) : handle_(handle) {}
  bool write(std::span<const std::uint8_t> bytes) override {
    std::uint32_t done = 0;
    const auto count = static_cast<std::uint32_t>(bytes.size());
    if (dos::write_file(handle_, bytes.data(), count, done) != dos::kOk) return false;
    if (done != count) out_of_room = true;
    return done == count;
  }
  bool out_of_room = false;

 private:
  dos::Handle handle_;
};

// Closes the source on every way out.
class ClosingHandle {
 public:
  explicit ClosingHandle(dos::Handle handle) : handle_(handle) {}
  ~ClosingHandle() { dos::close_file(handle_); }
  ClosingHandle(const ClosingHandle&) = delete;
  ClosingHandle& operator=(const ClosingHandle&) = delete;

 private:
  dos::Handle handle_;
};

// The bytes the target's drive has room for once the target, when it
// exists, has been deleted to make way for them; none for a target name
// that names no file (wildcards, a bad drive).
std::optional<std::uint64_t> room_for(std::string_view target_path) {
  std::string canonical;
  if (dos::canonical_path(target_path, canonical) != dos::kOk || canonical.size() < 2 ||
      canonical.find_first_of("*?") != std::string::npos) {
    return std::nullopt;
  }
  dos::FreeSpace space;
  if (dos::free_space(static_cast<std::uint8_t>(canonical[0] - 'A' + 1), space) != dos::kOk) return std::nullopt;
  std::uint64_t room = std::uint64_t{space.free_clusters} * space.sectors_per_cluster * space.bytes_per_sector;
  dos::FindData found;
  if (dos::find_first(canonical, 0, found) == dos::kOk) room += found.size;
  return room;
}

}  // namespace

int lzhuf_expand(std::string_view source_path, std::string_view target_path, int row, int column, int fg, int bg) {
  LzhufFailure failure = LzhufFailure::NONE;
  return lzhuf_expand(source_path, target_path, row, column, fg, bg, failure);
}

int lzhuf_expand(std::string_view source_path, std::string_view target_path, int row, int column, int fg, int bg,
                 LzhufFailure& failure) {
  failure = LzhufFailure::OTHER;
  LzhufDecoder decoder;

  // Replacing the target would delete the source before it is read.
  if (dos::same_file(source_path, target_path)) return 1;
  dos::Handle source = -1;
  if (dos::open_file(source_path, dos::kOpenRead, source) != dos::kOk) return 1;
  const ClosingHandle source_closer(source);
  std::uint32_t source_length = 0;
  std::uint32_t position = 0;
  if (dos::seek_file(source, 0, dos::kSeekEnd, source_length) != dos::kOk ||
      dos::seek_file(source, 0, dos::kSeekSet, position) != dos::kOk) {
    return 1;
  }

  // The length word is checked before the target is touched: a damaged
  // one must neither destroy the old target nor fill the disk.
  DosFileSource input(source);
  std::uint32_t length = 0;
  if (source_length < LZHUF_HEADER_SIZE || !read_lzhuf_length(input, length)) return 1;
  const std::uint32_t compressed_size = source_length - LZHUF_HEADER_SIZE;
  const std::optional<std::uint64_t> room = room_for(target_path);
  if (!lzhuf_length_plausible(length, compressed_size) || !room) return 1;
  if (length > *room) {
    failure = LzhufFailure::NO_ROOM;
    return 1;
  }

  // The target is replaced: deleted, then made anew.
  dos::delete_file(target_path);
  dos::Handle target = -1;
  if (dos::create_file(target_path, 0, target) != dos::kOk) return 1;

  DosFileSink output(target);
  const LzhufProgress progress = [&](long percent) { put_formatted(column, row, fg, bg, "%4ld%%", percent); };
  const int result = decoder.lzhuf_decode(input, compressed_size, length, output, progress);
  const bool closed = dos::close_file(target) == dos::kOk;
  if (result != 0 || !closed) {
    dos::delete_file(target_path);
    if (output.out_of_room) failure = LzhufFailure::NO_ROOM;
    return 1;
  }
  failure = LzhufFailure::NONE;
  return 0;
}

}  // namespace kv
