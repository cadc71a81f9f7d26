#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/batch_file.h"

namespace {

// A batch file held in memory, which a test may rewrite between reads as
// the shell rewrites MAIN.BAT.
class TextBatch : public pc::BatchSource {
 public:
  explicit TextBatch(std::string bytes) : bytes(std::move(bytes)) {}
  std::optional<std::string> read_at(uint32_t offset, uint32_t count) override {
    ++reads;
    if (missing) return std::nullopt;
    if (offset >= bytes.size()) return std::string();
    return bytes.substr(offset, count);
  }
  std::string bytes;
  bool missing = false;
  int reads = 0;
};

std::vector<std::string> all_lines(const std::string& bytes) {
  TextBatch batch(bytes);
  std::vector<std::string> lines;
  uint32_t offset = 0;
  pc::BatchLine line;
  while (pc::read_batch_line(batch, offset, line) == pc::BatchRead::Line) {
    lines.push_back(line.text);
    offset = line.next_offset;
  }
  return lines;
}

struct LinesCase {
  std::string bytes;
  std::vector<std::string> expected;
};

TEST(BatchFile, LinesEndAtLineEndsAndTheFileAtCtrlZ) {
  const LinesCase cases[] = {LinesCase{"", {}},
                      LinesCase{"ONE\r\nTWO\r\n", {"ONE", "TWO"}},
                      LinesCase{"ONE\nTWO", {"ONE", "TWO"}},
                      LinesCase{"ONE\rTWO\r", {"ONE", "TWO"}},
                      LinesCase{"\r\n\r\nX\r\n", {"", "", "X"}},
                      // The restart line is followed by Ctrl-Z: it still runs,
                      // and nothing after the Ctrl-Z does.
                      LinesCase{"A\r\nMAIN /D4\x1A" "GARBAGE\r\n", {"A", "MAIN /D4"}},
                      LinesCase{"A\r\n\x1A\r\nB\r\n", {"A"}},
                      LinesCase{"K\xFF   %1\r\n", {"K\xFF   %1"}}};
  for (const LinesCase& c : cases) EXPECT_EQ(all_lines(c.bytes), c.expected) << "bytes: [" << c.bytes << "]";
}

// A CR LF split across two reads counts as one line end.
TEST(BatchFile, CarriageReturnAtTheEndOfAReadPairsWithTheNextLineFeed) {
  std::string first(511, 'x');
  EXPECT_EQ(all_lines(first + "\r\nNEXT\r\n"), (std::vector<std::string>{first, "NEXT"}));
}

// The interpreter reads on at the offset after the line it ran, so a file
// rewritten meanwhile with lines 1 and 2 of the same length gives its new
// third line.
TEST(BatchFile, ReadsOnAtTheOffsetAfterARewrite) {
  TextBatch batch("@ECHO OFF\r\nKVSHELL 255 %1\r\n");
  pc::BatchLine line;
  ASSERT_EQ(pc::read_batch_line(batch, 0, line), pc::BatchRead::Line);
  ASSERT_EQ(pc::read_batch_line(batch, line.next_offset, line), pc::BatchRead::Line);
  EXPECT_EQ(line.text, "KVSHELL 255 %1");
  uint32_t after_line_two = line.next_offset;
  batch.bytes = "@ECHO OFF\r\nKVSHELL \xFF   %1\r\nvi NOTES.TXT\r\nMAIN /D3\r\n\x1A";
  ASSERT_EQ(pc::read_batch_line(batch, after_line_two, line), pc::BatchRead::Line);
  EXPECT_EQ(line.text, "vi NOTES.TXT");
  ASSERT_EQ(pc::read_batch_line(batch, line.next_offset, line), pc::BatchRead::Line);
  EXPECT_EQ(line.text, "MAIN /D3");
  EXPECT_EQ(pc::read_batch_line(batch, line.next_offset, line), pc::BatchRead::End);
}

TEST(BatchFile, AFileThatCannotBeOpenedIsMissing) {
  TextBatch batch("X\r\n");
  batch.missing = true;
  pc::BatchLine line;
  EXPECT_EQ(pc::read_batch_line(batch, 0, line), pc::BatchRead::Missing);
}

TEST(BatchFile, AnOverlongLineIsCutAndTheNextLineFollows) {
  std::string longer(pc::kBatchLineLimit + 100, 'y');
  std::vector<std::string> lines = all_lines(longer + "\r\nAFTER\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), pc::kBatchLineLimit);
  EXPECT_EQ(lines[1], "AFTER");
}

}  // namespace
