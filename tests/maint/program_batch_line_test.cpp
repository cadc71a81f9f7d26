// A program line stored as a custom application: the bytes of its chain,
// BATCH in front of a batch file, a directory too long for its line, and a
// file that cannot be written.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "common/text_chain_record.h"
#include "maint/maintenance_main.h"
#include "maint/program_batch_line.h"
#include "setup_fixture.h"
#include "toolkit/key_codes.h"

namespace {

using kvtest::SetupTest;

class BatchLineTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    start_program();
  }
  // The record written, or none when the call stopped in a message box
  // (the keys of `answer` close it).
  std::optional<uint16_t> write(char drive, const std::string& directory, const std::string& file,
                                const std::vector<uint16_t>& answer = {}) {
    type_keys(answer);
    uint16_t record = 0xFFFF;
    if (!returns([&] {
          record = kv::write_program_batch_line(kv::maintenance_file_paths().custom, drive, directory, file);
        })) {
      return std::nullopt;
    }
    return record;
  }
};

// The text of one record as the shell reads it: drive, FDh, CD and the
// directory, FDh, the program, FDh, FEh, from the record's second byte.
TEST_F(BatchLineTest, AShortProgramLineIsOneRecordOfThreeBatchLines) {
  const uint16_t record = write('C', "\\UTIL", "WP.EXE").value_or(0);
  ASSERT_NE(record, 0);
  const kvtest::TextFileImage file = custom_on_disk();
  const std::string expected = "C:\xFD" "CD \\UTIL\xFD" "WP.EXE\xFD\xFE";
  const kv::TextChainRecord& r = file.record(record);
  EXPECT_EQ(std::string(r.text.begin() + kv::TEXT_PIECE_FIRST, r.text.begin() + kv::TEXT_PIECE_FIRST + expected.size()),
            expected);
  EXPECT_EQ(r.text[kv::TEXT_PIECE_FIRST + expected.size()], 0);
  EXPECT_EQ(r.next_record, 0);
}

TEST_F(BatchLineTest, TheLinesOfEachKindOfProgram) {
  struct Case {
    const char* name;
    std::string directory;
    std::string file;
    std::vector<std::string> lines;
  };
  const std::string long_directory = "\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') + "\\" +
                                     std::string(8, 'F') + "\\" + std::string(8, 'G') + "\\" + std::string(8, 'H') +
                                     "\\" + std::string(8, 'I') + "\\" + std::string(8, 'J');
  const Case cases[] = {
      {"a batch file after BATCH", "\\MENUS", "MENU.BAT", {"D:", "CD \\MENUS", "BATCH MENU.BAT"}},
      {"only BAT in capitals is a batch file", "\\MENUS", "MENU.bat", {"D:", "CD \\MENUS", "MENU.bat"}},
      {"a directory without a program is two lines", "\\MENUS", "", {"D:", "CD \\MENUS"}},
      {"a directory of 63 characters", long_directory, "RUN.EXE", {"D:", "CD " + long_directory, "RUN.EXE"}},
  };
  for (const Case& c : cases) {
    const uint16_t record = write('D', c.directory, c.file).value_or(0);
    ASSERT_NE(record, 0) << c.name;
    EXPECT_EQ(kvtest::lines_of_chain(custom_on_disk(), record), c.lines) << c.name;
  }
}

TEST_F(BatchLineTest, ADirectoryTooLongForItsLineIsRefusedAndNothingIsWritten) {
  write('C', "\\A", "X.EXE");
  const auto before = host_bytes("KV/MENU.CUS");
  const std::string directory = "\\" + std::string(66, 'A');
  EXPECT_FALSE(write('C', directory, "X.EXE").has_value());
  EXPECT_NE(screen_at_stop.find("The Directory Is Too Long"), std::string::npos) << screen_at_stop;
  EXPECT_EQ(write('C', directory, "X.EXE", {kv::KEY_ENTER}), 0);
  EXPECT_EQ(host_bytes("KV/MENU.CUS"), before);
  EXPECT_NE(write('C', "\\" + std::string(65, 'A'), "").value_or(0), 0) << "a CD line of 69 characters fits";
}

TEST_F(BatchLineTest, AFileThatCannotBeWrittenGivesNoRecordAndSaysSo) {
  write('C', "\\A", "X.EXE");
  ::chmod((drive_c / "KV/MENU.CUS").c_str(), 0444);
  const auto before = host_bytes("KV/MENU.CUS");
  EXPECT_FALSE(write('C', "\\UTIL", "WP.EXE").has_value());
  EXPECT_NE(screen_at_stop.find("Unable To Write To The File!"), std::string::npos) << screen_at_stop;
  EXPECT_EQ(write('C', "\\UTIL", "WP.EXE", {kv::KEY_ENTER}), 0);
  EXPECT_EQ(host_bytes("KV/MENU.CUS"), before);
}

}  // namespace
