// MENU.CNF: the default record, the colour defaults, and reading and
// writing records by user number, on files of drive C:.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/config_defaults.h"
#include "common/config_file.h"
#include "common/scrambler.h"
#include "data_file_fixture.h"
#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/profile.h"
#include "toolkit/lowlevel/video_state.h"

namespace {

using Bytes = std::vector<uint8_t>;
using kv::ConfigRecord;

constexpr const char* kFile = "MENU.CNF";
constexpr long kRecord = 1058;

// The fake clock's day, 14 March 2026, as a DOS date.
constexpr uint16_t kToday = ((2026 - 1980) << 9) | (3 << 5) | 14;

// The default record as MENU.CNF's layout gives it, written out byte by
// byte, apart from the code that makes it.
Bytes expected_default_bytes(const Bytes& colours) {
  Bytes b(kRecord, 0);
  auto word = [&](size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto text = [&](size_t at, const std::string& t) { std::copy(t.begin(), t.end(), b.begin() + static_cast<long>(at)); };
  word(0, 0x01CF);  // display_flags
  word(2, 0xF33F);  // function_key_flags
  word(6, 1);       // idle_timers_active
  std::copy(colours.begin(), colours.end(), b.begin() + 12);
  text(28, "WELCOME TO KELVARA");
  text(150, "Please Enter Your Selection");
  b[195] = 1;  // date_style
  text(231, "CD \\");
  text(356, "TIME USAGE TRACKING REPORT");
  text(478, "USAGE");
  text(609, "NONE");
  b[618] = 66;
  b[715] = 1;
  b[716] = 1;
  b[717] = 2;
  b[744] = 6;
  word(746, 0x0021);
  word(748, kToday);
  word(750, 80);
  b[1057] = 16;
  return b;
}

const Bytes kColourSet = {0x0E, 0x07, 0x03, 0x00, 0x00, 0x00, 0x07, 0x00,
                          0x03, 0x0F, 0x04, 0x0F, 0x0F, 0x04, 0x0F, 0x0F};
const Bytes kMonochromeSet = {0x07, 0x07, 0x07, 0x00, 0x00, 0x00, 0x07, 0x00,
                              0x07, 0x0F, 0x07, 0x00, 0x00, 0x07, 0x00, 0x00};

Bytes bytes_of(const ConfigRecord& record) {
  std::array<uint8_t, kv::CONFIG_RECORD_SIZE> out{};
  kv::encode(record, out);
  return {out.begin(), out.end()};
}

ConfigRecord defaults() {
  ConfigRecord record;
  kv::default_config(record);
  return record;
}

// A record with every byte set, as no default has it.
ConfigRecord every_field_set(unsigned seed) {
  std::mt19937 random(seed);
  std::array<uint8_t, kv::CONFIG_RECORD_SIZE> bytes{};
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return kv::decode<ConfigRecord>(bytes);
}

ConfigRecord with_passwords(const std::string& exit, const std::string& maintenance, const std::string& detection) {
  ConfigRecord record = defaults();
  kv::set_text(record.exit_password, exit);
  kv::set_text(record.maintenance_password, maintenance);
  kv::set_text(record.detection_password, detection);
  return record;
}

bool contains(const Bytes& haystack, const std::string& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class ConfigDefaults : public kvtest::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    kv::reset_video_state();
  }
  void TearDown() override {
    kv::reset_video_state();
    DataFileTest::TearDown();
  }
};

TEST_F(ConfigDefaults, DefaultRecordByteForByte) {
  EXPECT_EQ(bytes_of(defaults()), expected_default_bytes(kColourSet));
}

TEST_F(ConfigDefaults, DefaultRecordOnAMonochromeAdapter) {
  make_machine(pc::MachineProfile{.adapter = pc::Adapter::MDA});
  EXPECT_EQ(bytes_of(defaults()), expected_default_bytes(kMonochromeSet));
}

// The result carries the display type identified in its high byte and
// byte 12 of the scheme in its low byte.
TEST_F(ConfigDefaults, ColourSetFollowsTheDisplayOrTheFlag) {
  struct Case {
    std::string label;
    pc::Adapter adapter;
    int flag_in;
    const Bytes& expected;
    int flag_out;
    int display_type;
  };
  const std::vector<Case> cases = {
      {"VGA colour", pc::Adapter::VGAColour, 0, kColourSet, 0, kv::DISPLAY_PS2_COLOUR},
      {"EGA colour", pc::Adapter::EGAColour, 0, kColourSet, 0, kv::DISPLAY_EGA_COLOUR},
      {"MDA", pc::Adapter::MDA, 0, kMonochromeSet, 1, kv::DISPLAY_MONO},
      {"PS/2 monochrome", pc::Adapter::VGAMono, 0, kMonochromeSet, 1, kv::DISPLAY_PS2_MONO},
      {"monochrome asked for", pc::Adapter::VGAColour, 1, kMonochromeSet, 1, kv::DISPLAY_PS2_COLOUR},
  };
  for (const Case& c : cases) {
    make_machine(pc::MachineProfile{.adapter = c.adapter});
    ConfigRecord record = every_field_set(1);
    const ConfigRecord before = record;
    int flag = c.flag_in;
    int result = kv::default_colours(record, flag);
    const Bytes all = bytes_of(record);
    EXPECT_EQ(Bytes(all.begin() + 12, all.begin() + 28), c.expected) << c.label;
    EXPECT_EQ(flag, c.flag_out) << c.label;
    EXPECT_EQ(result, (c.display_type << 8) | c.expected[12]) << c.label;
    record.colours = before.colours;
    EXPECT_EQ(record, before) << c.label << ": nothing but the scheme changes";
  }
}

TEST_F(ConfigDefaults, MonochromeModeFoundAtStartUpTakesTheMonochromeSet) {
  for (int mode : {7, 15}) {
    kv::video_state().startup_mode = mode;
    ConfigRecord record;
    int flag = 0;
    kv::default_colours(record, flag);
    EXPECT_EQ(flag, 1) << "mode " << mode;
    EXPECT_EQ(record.colours.bar_colour, 0x07) << "mode " << mode;
  }
}

class ConfigFile : public kvtest::DataFileTest {
 protected:
  // Record n of MENU.CNF as it stands on the host, unscrambled.
  ConfigRecord record_in_file(long n) {
    Bytes file = host_bytes(kFile);
    EXPECT_GE(static_cast<long>(file.size()), 6 + (n + 1) * kRecord);
    std::array<uint8_t, kv::CONFIG_RECORD_SIZE> bytes{};
    std::copy_n(file.begin() + 6 + n * kRecord, kRecord, bytes.begin());
    return kv::config_from_file_bytes(bytes);
  }
  void write_records(const std::vector<ConfigRecord>& records) {
    for (size_t n = 0; n < records.size(); ++n) {
      ASSERT_EQ(kv::write_config(kFile, records[n], static_cast<uint16_t>(n)), kv::CONFIG_OK);
    }
  }
};

TEST_F(ConfigFile, MissingFileGivesTheDefaultsAndANewFileWithRecordZero) {
  ConfigRecord record = every_field_set(2);
  EXPECT_EQ(kv::read_config(kFile, record, 3), kv::CONFIG_OK);
  EXPECT_EQ(record, defaults());
  EXPECT_EQ(host_size(kFile), 1064);
  EXPECT_EQ(record_in_file(0), defaults());
}

TEST_F(ConfigFile, RecordBeyondTheEndLeavesTheBufferAsItWas) {
  write_records({every_field_set(3), every_field_set(4), every_field_set(5)});
  ConfigRecord record = every_field_set(6);
  EXPECT_EQ(kv::read_config(kFile, record, 5), kv::CONFIG_ERROR);
  EXPECT_EQ(record, every_field_set(6));
  EXPECT_EQ(host_size(kFile), 6 + 3 * kRecord) << "the file is not rewritten";
}

TEST_F(ConfigFile, EveryFieldSurvivesAWriteAndARead) {
  write_records({defaults(), every_field_set(7)});
  ConfigRecord record;
  EXPECT_EQ(kv::read_config(kFile, record, 1), kv::CONFIG_OK);
  EXPECT_EQ(record, every_field_set(7));
  EXPECT_EQ(kv::read_config(kFile, record, 0), kv::CONFIG_OK);
  EXPECT_EQ(record, defaults());
}

// In the file the passwords are not readable even once the record's
// scrambling is undone; the other texts are.
TEST_F(ConfigFile, PasswordsAreHiddenTwice) {
  write_records({with_passwords("EXITWORD", "MAINTWORD", "CHECKWORD")});
  Bytes stored = host_bytes(kFile);
  for (const char* word : {"EXITWORD", "MAINTWORD", "CHECKWORD", "WELCOME TO KELVARA"}) {
    EXPECT_FALSE(contains(stored, word)) << word << " in the scrambled file";
  }
  Bytes unscrambled(stored.begin() + 6, stored.end());
  kv::scramble_buffer(unscrambled, kv::SCRAMBLE_KEY_CONFIG);
  EXPECT_TRUE(contains(unscrambled, "WELCOME TO KELVARA"));
  for (const char* word : {"EXITWORD", "MAINTWORD", "CHECKWORD"}) {
    EXPECT_FALSE(contains(unscrambled, word)) << "password readable after unscrambling alone";
  }
  ConfigRecord record;
  EXPECT_EQ(kv::read_config(kFile, record, 0), kv::CONFIG_OK);
  EXPECT_EQ(kv::text_of(record.exit_password), "EXITWORD");
  EXPECT_EQ(kv::text_of(record.maintenance_password), "MAINTWORD");
  EXPECT_EQ(kv::text_of(record.detection_password), "CHECKWORD");
}

// The damaged file is kept for whoever wants to look at it, under the
// first name no copy kept earlier has: a file written with other scrambler
// keys looks damaged too, and the next start with the right keys must not
// lose the first one to the second.
TEST_F(ConfigFile, FileWithAnotherSignatureIsKeptUnderTheFirstFreeNameAndStartedAfresh) {
  struct Case {
    int kept_before;  // MENU.BAD, MENU.BA1, ... already there
    const char* kept_as;
  };
  const Case cases[] = {{0, "MENU.BAD"}, {1, "MENU.BA1"}, {9, "MENU.BA9"}, {10, "MENU.B10"}, {99, "MENU.B99"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept_as);
    for (int n = 0; n < c.kept_before; ++n) write_host_bytes(kv::damaged_config_name(kFile, n), {'o', 'l', 'd'});
    Bytes damaged(6 + 2 * kRecord, static_cast<uint8_t>(0x40 + c.kept_before));
    write_host_bytes(kFile, damaged);
    ConfigRecord record = every_field_set(8);
    EXPECT_EQ(kv::read_config(kFile, record, 1), kv::CONFIG_OK);
    EXPECT_EQ(record, defaults());
    EXPECT_EQ(host_bytes(c.kept_as), damaged);
    for (int n = 0; n < c.kept_before; ++n) EXPECT_EQ(host_bytes(kv::damaged_config_name(kFile, n)), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(host_size(kFile), 1064);
    EXPECT_EQ(record_in_file(0), defaults());
    // The program tells the user once: which file, and where it went.
    const std::optional<kv::SetAsideFile> noted = kv::take_set_aside_config();
    ASSERT_TRUE(noted.has_value());
    EXPECT_EQ(noted->file, "C:\\MENU.CNF");
    EXPECT_EQ(noted->kept_as, std::string("C:\\") + c.kept_as);
    EXPECT_FALSE(kv::take_set_aside_config().has_value());
    for (int n = 0; n < kv::DAMAGED_CONFIG_NAMES; ++n) ::unlink((drive_c / kv::damaged_config_name(kFile, n)).c_str());
  }
}

// With every name taken the file stays where it is, unread and unchanged;
// the program runs on the defaults.
TEST_F(ConfigFile, FileWithAnotherSignatureStaysWhenEveryDamagedNameIsTaken) {
  for (int n = 0; n < kv::DAMAGED_CONFIG_NAMES; ++n) write_host_bytes(kv::damaged_config_name(kFile, n), {'o'});
  const Bytes damaged(100, 0x33);
  write_host_bytes(kFile, damaged);
  ConfigRecord record = every_field_set(8);
  EXPECT_EQ(kv::read_config(kFile, record, 0), kv::CONFIG_ERROR);
  EXPECT_EQ(record, defaults());
  EXPECT_EQ(host_bytes(kFile), damaged);
  EXPECT_FALSE(kv::take_set_aside_config().has_value());
}

TEST_F(ConfigFile, WriteIntoAFileWithAnotherSignatureKeepsItToo) {
  Bytes damaged(100, 0x33);
  write_host_bytes(kFile, damaged);
  EXPECT_EQ(kv::write_config(kFile, every_field_set(9), 0), kv::CONFIG_OK);
  EXPECT_EQ(host_bytes("MENU.BAD"), damaged);
  EXPECT_EQ(record_in_file(0), every_field_set(9)) << "the caller's record, not the defaults";
}

TEST_F(ConfigFile, DamagedNameReplacesTheExtension) {
  EXPECT_EQ(kv::damaged_config_name("MENU.CNF"), "MENU.BAD");
  EXPECT_EQ(kv::damaged_config_name("C:\\KV\\MENU.CNF"), "C:\\KV\\MENU.BAD");
  EXPECT_EQ(kv::damaged_config_name("C:\\K.V\\SETTINGS"), "C:\\K.V\\SETTINGS.BAD");
  EXPECT_EQ(kv::damaged_config_name("MENU.CNF", 1), "MENU.BA1");
  EXPECT_EQ(kv::damaged_config_name("MENU.CNF", 42), "MENU.B42");
}

// A new file gets the caller's record at n and default records before it,
// never the zeros of a gap (they would unscramble to nonsense).
TEST_F(ConfigFile, WriteOfRecordNIntoANewFileDefaultsTheRecordsBefore) {
  EXPECT_EQ(kv::write_config(kFile, every_field_set(10), 2), kv::CONFIG_OK);
  EXPECT_EQ(host_size(kFile), 6 + 3 * kRecord);
  EXPECT_EQ(record_in_file(0), defaults());
  EXPECT_EQ(record_in_file(1), defaults());
  EXPECT_EQ(record_in_file(2), every_field_set(10));
}

TEST_F(ConfigFile, WriteBeyondTheEndOfAnExistingFileDefaultsTheRecordsBetween) {
  write_records({every_field_set(11)});
  EXPECT_EQ(kv::write_config(kFile, every_field_set(12), 3), kv::CONFIG_OK);
  EXPECT_EQ(host_size(kFile), 6 + 4 * kRecord);
  EXPECT_EQ(record_in_file(0), every_field_set(11));
  EXPECT_EQ(record_in_file(1), defaults());
  EXPECT_EQ(record_in_file(2), defaults());
  EXPECT_EQ(record_in_file(3), every_field_set(12));
}

// A file that exists but cannot be opened may be sound: the program runs
// on the defaults and the file stays as it is.
TEST_F(ConfigFile, FileThatCannotBeOpenedIsLeftAlone) {
  drive_c.mkdir(kFile);
  ConfigRecord record = every_field_set(13);
  EXPECT_EQ(kv::read_config(kFile, record, 0), kv::CONFIG_ERROR);
  EXPECT_EQ(record, defaults());
  EXPECT_FALSE(host_exists("MENU.BAD"));
  EXPECT_EQ(kv::write_config(kFile, record, 0), kv::CONFIG_ERROR);
}

// A MENU.CNF that may only be read (ATTRIB +R) still holds the settings:
// its log-on must apply, so it is read, not replaced by the defaults; a
// write to it is refused and leaves it as it was.
TEST_F(ConfigFile, ReadOnlyFileIsReadAndAWriteToItIsRefused) {
  ConfigRecord stored = defaults();
  stored.log_on_flags = kv::LOG_ON_USER_NAME | kv::LOG_ON_VALIDATE_USERS;
  kv::set_text(stored.maintenance_password, "SECRET");
  write_records({stored});
  ASSERT_EQ(dos::set_attributes(kFile, dos::kAttrReadOnly), dos::kOk);
  const Bytes before = host_bytes(kFile);

  ConfigRecord record = every_field_set(17);
  EXPECT_EQ(kv::read_config(kFile, record, 0), kv::CONFIG_OK);
  EXPECT_EQ(record, stored);
  EXPECT_EQ(record.log_on_flags, kv::LOG_ON_USER_NAME | kv::LOG_ON_VALIDATE_USERS);
  EXPECT_EQ(kv::write_config(kFile, every_field_set(18), 0), kv::CONFIG_ERROR);
  EXPECT_EQ(host_bytes(kFile), before);
  EXPECT_FALSE(host_exists("MENU.BAD"));
}

// A file whose header cannot be read at all (the host answers the read
// with an I/O error, as it does for this process's memory at address 0) is
// not taken for a damaged one: nothing is set aside or rewritten.
TEST_F(ConfigFile, FileWhoseHeaderCannotBeReadIsLeftAlone) {
  if (::access("/proc/self/mem", R_OK | W_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
  link_to(kFile, "/proc/self/mem");
  ConfigRecord record = every_field_set(16);
  EXPECT_EQ(kv::read_config(kFile, record, 0), kv::CONFIG_ERROR);
  EXPECT_EQ(record, defaults());
  EXPECT_FALSE(host_exists("MENU.BAD"));
  EXPECT_TRUE(host_exists(kFile));
}

class ConfigRecordAt : public ConfigFile {
 protected:
  void TearDown() override {
    kv::close_handle(handle);
    ConfigFile::TearDown();
  }
  kv::DataHandle handle = kv::CLOSED_HANDLE;
};

TEST_F(ConfigRecordAt, ShortReadLeavesTheBufferAsItWas) {
  Bytes file(6 + kRecord - 1, 0x41);
  write_host_bytes(kFile, file);
  ASSERT_EQ(kv::open_data_file(handle, kFile, kv::DATA_FILE_FLAGS, "", kv::DATA_FILE_NO_HEADER), kv::DATA_FILE_OPEN);
  ConfigRecord record = every_field_set(14);
  EXPECT_EQ(kv::read_config_at(record, handle, 6), kv::CONFIG_ERROR);
  EXPECT_EQ(record, every_field_set(14));
}

// The device takes no seek: the record goes to offset 0, where the seek
// succeeds and only the write fails.
TEST_F(ConfigRecordAt, ShortWriteOnAFullDiskIsDiskFull) {
  link_to_full_device("FULL.CNF");
  ASSERT_EQ(kv::open_data_file(handle, "FULL.CNF", kv::DATA_FILE_FLAGS, "", kv::DATA_FILE_NO_HEADER),
            kv::DATA_FILE_OPEN);
  const ConfigRecord record = with_passwords("EXITWORD", "", "");
  EXPECT_EQ(kv::write_config_at(record, handle, 0), kv::CONFIG_DISK_FULL);
  EXPECT_EQ(kv::write_config_at(record, kv::CLOSED_HANDLE, 0), kv::CONFIG_ERROR);
}

TEST_F(ConfigRecordAt, RecordGoesToItsOffset) {
  ASSERT_EQ(kv::open_data_file(handle, kFile, kv::DATA_FILE_FLAGS, "KV51 ", kv::DATA_FILE_CREATE),
            kv::DATA_FILE_OPEN);
  EXPECT_EQ(kv::write_config_at(every_field_set(15), handle, kv::config_record_offset(1)), kv::CONFIG_OK);
  ConfigRecord record;
  EXPECT_EQ(kv::read_config_at(record, handle, kv::config_record_offset(1)), kv::CONFIG_OK);
  EXPECT_EQ(record, every_field_set(15));
  kv::close_handle(handle);
  EXPECT_EQ(host_size(kFile), 6 + 2 * kRecord);
}

}  // namespace
