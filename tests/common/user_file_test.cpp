// The .USR user file: its name, the defaults of a start without one, and
// saving and loading the record across the programs of the batch loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "common/scrambler.h"
#include "common/user_file.h"
#include "data_file_fixture.h"
#include "platform/dos.h"

namespace {

using Bytes = std::vector<uint8_t>;
using kv::UserRecord;

constexpr const char* kUserFile = "00000000.USR";
constexpr const char* kSaveFile = "00000000.US$";

// A record with every byte set, named for user 0 with suffix 0.
UserRecord every_field_set(unsigned seed, uint16_t break_byte = 0x1234) {
  std::mt19937 random(seed);
  std::array<uint8_t, kv::USER_RECORD_SIZE> bytes{};
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  UserRecord record = kv::decode<UserRecord>(bytes);
  record.user_number = 0;
  record.name_suffix = 0;
  record.break_byte = break_byte;
  return record;
}

// A user file as a program with `signature` would have written it.
Bytes user_file_bytes(const UserRecord& record, const std::string& signature) {
  auto header = kv::make_data_file_header(signature);
  std::array<uint8_t, kv::USER_RECORD_SIZE> bytes{};
  kv::encode(record, bytes);
  kv::scramble_buffer(bytes, kv::SCRAMBLE_KEY_USER);
  Bytes file(header.size() + bytes.size());
  std::copy(header.begin(), header.end(), file.begin());
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(header.size()));
  return file;
}

class UserFile : public kvtest::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    handed_over.clear();
    kv::set_break_byte_hook([](uint16_t word) { handed_over.push_back(word); });
  }
  uint16_t attributes_of(const std::string& path) {
    uint16_t attributes = 0xFFFF;
    EXPECT_EQ(dos::get_attributes(path, attributes), dos::kOk) << path;
    return attributes;
  }
  static inline std::vector<uint16_t> handed_over;
};

TEST_F(UserFile, NameIsFormedFromTheDirectoryAndBothNumbers) {
  struct Case {
    std::string drive, directory;
    uint16_t number, suffix;
    std::string expected;
  };
  for (const Case& c : {Case{"C:", "", 0, 0, "C:\\00000000.USR"},
                        Case{"C:", "\\KV", 12, 3, "C:\\KV\\00012003.USR"},
                        Case{"D:", "\\A\\B", 65535, 999, "D:\\A\\B\\65535999.USR"}}) {
    UserRecord record;
    record.user_number = c.number;
    record.name_suffix = c.suffix;
    EXPECT_EQ(kv::user_file_name(c.drive, c.directory, record), c.expected) << c.expected;
  }
}

TEST_F(UserFile, StartWithoutAFileGetsTheDefaults) {
  UserRecord record = every_field_set(1);
  record.name_suffix = 7;
  kv::load_user_record("C:", "", record, 0);
  UserRecord expected;
  kv::set_text(expected.menu_name, "MENU");
  kv::set_text(expected.project_state, "None");
  expected.name_suffix = 7;  // kept by the loader
  EXPECT_EQ(record, expected);
  EXPECT_TRUE(handed_over.empty());
}

TEST_F(UserFile, SavedRecordIsLoadedBackWhole) {
  ASSERT_EQ(kv::write_user_record("C:", "", every_field_set(2)), 1);
  EXPECT_EQ(host_size(kUserFile), 94);
  EXPECT_FALSE(host_exists(kSaveFile));
  UserRecord record;
  kv::load_user_record("C:", "", record, 0);
  EXPECT_EQ(record, every_field_set(2));
  EXPECT_EQ(host_bytes(kUserFile), user_file_bytes(every_field_set(2), "KV51 "));
}

TEST_F(UserFile, SaveLeavesAFileWithNormalAttributes) {
  drive_c.mkdir("KV");
  ASSERT_EQ(kv::write_user_record("C:", "\\KV", every_field_set(3)), 1);
  ASSERT_EQ(dos::set_attributes("C:\\KV\\00000000.USR", dos::kAttrHidden | dos::kAttrSystem), dos::kOk);
  ASSERT_EQ(kv::write_user_record("C:", "\\KV", every_field_set(4)), 1);
  EXPECT_EQ(attributes_of("C:\\KV\\00000000.USR") & (dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem), 0);
  EXPECT_EQ(host_size("KV/00000000.USR"), 94);
}

// The frame then restores, at the final exit, the bytes found before the
// first patch of the Ctrl-Break routine.
TEST_F(UserFile, SavedCtrlBreakWordIsHandedToTheFrame) {
  ASSERT_EQ(kv::write_user_record("C:", "", every_field_set(5, 0xCF00)), 1);
  UserRecord record;
  kv::load_user_record("C:", "", record, 0);
  EXPECT_EQ(handed_over, std::vector<uint16_t>{0xCF00});

  handed_over.clear();
  ASSERT_EQ(kv::write_user_record("C:", "", every_field_set(5, 0)), 1);
  kv::load_user_record("C:", "", record, 0);
  EXPECT_TRUE(handed_over.empty()) << "0 means nothing was saved";
}

// Another program's bytes are not a user record: the defaults apply, and
// a Ctrl-Break word from them is never written into the routine.
TEST_F(UserFile, FileWithAnotherSignatureGivesTheDefaults) {
  write_host_bytes(kUserFile, user_file_bytes(every_field_set(6, 0x4D5A), "XY12 "));
  UserRecord record = every_field_set(7);
  EXPECT_EQ(kv::read_user_record("C:", "", record), 0);
  EXPECT_EQ(record, every_field_set(7)) << "left as it was";
  kv::load_user_record("C:", "", record, 0);
  EXPECT_EQ(record, kv::default_user_record(0, 0));
  EXPECT_TRUE(handed_over.empty());
}

TEST_F(UserFile, FileWithoutAWholeRecordGivesTheDefaults) {
  Bytes file = user_file_bytes(every_field_set(8), "KV51 ");
  file.resize(6 + 87);
  write_host_bytes(kUserFile, file);
  UserRecord record;
  kv::load_user_record("C:", "", record, 0);
  EXPECT_EQ(record, kv::default_user_record(0, 0));
  EXPECT_TRUE(handed_over.empty());
}

// A save that cannot be made leaves the old record where it was.
TEST_F(UserFile, FailedSaveKeepsTheOldRecord) {
  ASSERT_EQ(kv::write_user_record("C:", "", every_field_set(9)), 1);
  ASSERT_EQ(dos::set_attributes("C:\\00000000.USR", dos::kAttrReadOnly), dos::kOk);
  EXPECT_EQ(kv::write_user_record("C:", "", every_field_set(10)), 0);
  EXPECT_FALSE(host_exists(kSaveFile));
  EXPECT_EQ(host_bytes(kUserFile), user_file_bytes(every_field_set(9), "KV51 "));
}

// The new record is written whole before the old one goes: a disk that
// fills up during the save costs the new record, never the old.
TEST_F(UserFile, FullDiskDuringTheSaveKeepsTheOldRecord) {
  ASSERT_EQ(kv::write_user_record("C:", "", every_field_set(13)), 1);
  link_to_full_device(kSaveFile);
  EXPECT_EQ(kv::write_user_record("C:", "", every_field_set(14)), 0);
  UserRecord record;
  EXPECT_EQ(kv::read_user_record("C:", "", record), 1);
  EXPECT_EQ(record, every_field_set(13));
}

// Between removing the old file and renaming the new one the record is
// read from the new file, so a start in that moment does not lose it.
TEST_F(UserFile, RecordIsFoundWhileASaveIsBetweenItsTwoNames) {
  write_host_bytes(kSaveFile, user_file_bytes(every_field_set(11), "KV51 "));
  UserRecord record;
  EXPECT_EQ(kv::read_user_record("C:", "", record), 1);
  EXPECT_EQ(record, every_field_set(11));
}

TEST_F(UserFile, LeftoverOfABrokenSaveDoesNotStopTheNextOne) {
  write_host_bytes(kSaveFile, {0x1A, 'j', 'u', 'n', 'k'});
  ASSERT_EQ(kv::write_user_record("C:", "", every_field_set(12)), 1);
  EXPECT_FALSE(host_exists(kSaveFile));
  EXPECT_EQ(host_bytes(kUserFile), user_file_bytes(every_field_set(12), "KV51 "));
}

}  // namespace
