#include "platform/batch_file.h"

#include "platform/dos.h"

namespace pc {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr uint32_t kChunk = 512;

}  // namespace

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
        if (i + 1 < chunk->size()) {
          next = (*chunk)[i + 1];
        } else if (std::optional<std::string> more = source.read_at(here + 1, 1); more && !more->empty()) {
          next = (*more)[0];
        }
        line.next_offset = here + (next == '\n' ? 2 : 1);
        return BatchRead::Line;
      }
      any = true;
      if (line.text.size() < kBatchLineLimit) line.text += c;
    }
    at += static_cast<uint32_t>(chunk->size());
  }
}

}  // namespace pc
