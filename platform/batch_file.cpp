/*
 * Reads a batch file line by line from byte offsets, and tells whether the file on the host has
 * been rewritten. The line reader keeps no state between calls: the caller passes `next_offset`
 * back in, and each chunk is fetched through a source that opens the file anew. The version
 * functions work on the host file instead, comparing its identity, times and first bytes.
 */
#include "platform/batch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/dos.h"

namespace pc {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr uint32_t kChunk = 512;
// Enough of a batch file to tell two versions apart by their bytes.
constexpr size_t kVersionBytes = 16384;
// The longest wait for the host's file clock to move on (a file stamped
// in the future, by another machine's clock, is not waited for).
constexpr int kClockStepWaitMs = 50;

int64_t nanoseconds(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// The clock the host stamps file writes with.
int64_t file_clock_now() {
  // The coarse clock moves in the same steps as the file stamps. A finer one would already be past
  // a stamp made in the present step, and the wait for the next step would end too early.
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return nanoseconds(now);
}

}  // namespace

BatchFileVersion batch_file_version(std::string_view dos_path) {
  BatchFileVersion version;
  std::string canonical;
  if (dos::canonical_path(dos_path, canonical) != dos::kOk) return version;
  std::optional<std::string> host = dos::host_path(canonical);
  if (!host) return version;
  // O_NONBLOCK keeps the open from hanging when the path leads to a named pipe without a writer.
  int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return version;
  struct stat st{};
  if (fstat(fd, &st) == 0) {
    version.exists = true;
    version.device = static_cast<uint64_t>(st.st_dev);
    version.inode = static_cast<uint64_t>(st.st_ino);
    version.size = static_cast<uint64_t>(st.st_size);
    version.modified_ns = nanoseconds(st.st_mtim);
    // The change time also moves when a program sets the modification time back, so such a rewrite
    // still shows.
    version.changed_ns = nanoseconds(st.st_ctim);
    version.bytes.resize(kVersionBytes);
    ssize_t n = ::read(fd, version.bytes.data(), version.bytes.size());
    version.bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  ::close(fd);
  return version;
}

void wait_for_next_file_time(const BatchFileVersion& version) {
  int64_t latest = std::max(version.modified_ns, version.changed_ns);
  for (int waited = 0; version.exists && file_clock_now() <= latest && waited < kClockStepWaitMs; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::optional<std::string> DosBatchFile::read_at(uint32_t offset, uint32_t count) {
  dos::Handle handle = -1;
  if (dos::open_file(path_, dos::kOpenRead, handle) != dos::kOk) return std::nullopt;
  std::string bytes(count, '\0');
  uint32_t position = 0, done = 0;
  bool ok = dos::seek_file(handle, static_cast<int32_t>(offset), dos::kSeekSet, position) == dos::kOk &&
            dos::read_file(handle, bytes.data(), count, done) == dos::kOk;
  dos::close_file(handle);
  if (!ok) return std::nullopt;
  bytes.resize(done);
  return bytes;
}

BatchRead read_batch_line(BatchSource& source, uint32_t offset, BatchLine& line) {
  line = BatchLine{};
  uint32_t at = offset;
  bool any = false;
  while (true) {
    std::optional<std::string> chunk = source.read_at(at, kChunk);
    if (!chunk) return any ? BatchRead::Line : BatchRead::Missing;
    if (chunk->empty()) {
      line.next_offset = at;
      return any ? BatchRead::Line : BatchRead::End;
    }
    for (size_t i = 0; i < chunk->size(); ++i) {
      char c = (*chunk)[i];
      uint32_t here = at + static_cast<uint32_t>(i);
      if (c == kEndOfFile) {
        // The 1Ah stays where it is, so the next read ends there too.
        line.next_offset = here;
        return any ? BatchRead::Line : BatchRead::End;
      }
      if (c == '\n') {
        line.next_offset = here + 1;
        return BatchRead::Line;
      }
      if (c == '\r') {
        char next = 0;
        // A CR as the last byte of a chunk needs one more byte to be read: with the CR at offset
        // 511, an LF at 512 makes the next line start at 513. At the end of the file `next` stays
        // 0 and the CR counts alone.
        if (i + 1 < chunk->size()) {
          next = (*chunk)[i + 1];
        } else if (std::optional<std::string> more = source.read_at(here + 1, 1); more && !more->empty()) {
          next = (*more)[0];
        }
        line.next_offset = here + (next == '\n' ? 2 : 1);
        return BatchRead::Line;
      }
      // Set for bytes beyond the length limit too. It lets a last line without a line end count as
      // a line, while an end met before any byte gives End.
      any = true;
      if (line.text.size() < kBatchLineLimit) line.text += c;
    }
    // Moves on by the bytes received, not by kChunk, so a short read leaves no gap.
    at += static_cast<uint32_t>(chunk->size());
  }
}

}  // namespace pc
