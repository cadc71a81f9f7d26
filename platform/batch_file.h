#pragma once
// Reading a batch file the DOS way: one line at a time, opening the file
// for each line and reading on at the byte offset after the line run last.
// This is what lets a program rewrite the batch file that started it (the
// shell rewrites MAIN.BAT, keeping the length of its first two lines) and
// have the interpreter run the new lines. Lines end with CR LF, LF or a
// lone CR; a 1Ah byte ends the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// Where the bytes of a batch file come from.
class BatchSource {
 public:
  virtual ~BatchSource() = default;
  // Up to `count` bytes from `offset` (fewer at the end of the file); none
  // when the file cannot be opened.
  virtual std::optional<std::string> read_at(uint32_t offset, uint32_t count) = 0;
};

// A batch file by its DOS path, through the DOS layer.
class DosBatchFile : public BatchSource {
 public:
  explicit DosBatchFile(std::string dos_path) : path_(std::move(dos_path)) {}
  std::optional<std::string> read_at(uint32_t offset, uint32_t count) override;

 private:
  std::string path_;
};

enum class BatchRead {
  Line,     // a line was read
  End,      // nothing more: the end of the file or a 1Ah
  Missing,  // the file cannot be opened
};

struct BatchLine {
  std::string text;          // without its line end
  uint32_t next_offset = 0;  // where the next line starts
};

// The longest line kept; the rest of a longer line is skipped.
inline constexpr size_t kBatchLineLimit = 4096;

BatchRead read_batch_line(BatchSource& source, uint32_t offset, BatchLine& line);

// One version of a batch file on the host: a program that rewrites the
// file leaves another version, even when it writes the same bytes.
struct BatchFileVersion {
  bool exists = false;
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified_ns = 0, changed_ns = 0;
  std::string bytes;  // the start of the file

  bool operator==(const BatchFileVersion&) const = default;
};

// The version of the batch file with this DOS path now.
BatchFileVersion batch_file_version(std::string_view dos_path);
// The host stamps a write with a clock that moves in steps of a few
// milliseconds: when `version` was written within the present step, this
// waits for the next one, so that a rewrite from now on carries another
// time even when it writes the same bytes.
void wait_for_next_file_time(const BatchFileVersion& version);

}  // namespace pc
