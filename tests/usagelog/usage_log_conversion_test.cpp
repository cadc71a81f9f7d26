// Converting older logs: the new log and the backup, and every way the
// conversion can stop (Esc, a read-only folder, a new log that cannot be
// created, a disk that fills half-way, too little free space), each of
// which leaves the old log under its own name and no new log.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "support/file_size_limit.h"
#include "toolkit/date_time.h"
#include "toolkit/lowlevel/video_mode.h"
#include "usage_log_fixture.h"
#include "usagelog/day_numbers.h"
#include "usagelog/usage_log_check.h"
#include "usagelog/usage_log_conversion.h"
#include "usagelog/usage_log_versions.h"

namespace {

using kvtest::Bytes;
using kvtest::OldRecord;

constexpr const char* kLogPath = "C:\\DATA\\USAGE.LOG";

std::vector<OldRecord> numbered_runs(uint16_t version, size_t n) {
  std::vector<OldRecord> out;
  for (size_t i = 0; i < n; ++i) {
    const std::string number = std::to_string(i);
    out.push_back({"PRJ" + number, "USER" + number, "Activity " + number, "01/30/91", "01/31/91", "09:00",
                   version == kv::USAGE_LOG_VERSION_50 ? "08:00" : "10:30"});
  }
  return out;
}

class Conversion : public kvtest::UsageLogTest {
 protected:
  // The old log is back under its own name, byte for byte, with no backup
  // and no new log beside it.
  void expect_untouched(const Bytes& old, const std::string& label) {
    EXPECT_EQ(host_bytes(data("USAGE.LOG")), old) << label;
    for (const char* backup : {"USAGE.V40", "USAGE.V41", "USAGE.V50"}) {
      EXPECT_FALSE(host_exists(data(backup))) << label << ": " << backup;
    }
  }
};

TEST_F(Conversion, EveryVersionBecomesACurrentLogBesideItsBackup) {
  for (uint16_t version : {kv::USAGE_LOG_VERSION_40, kv::USAGE_LOG_VERSION_41, kv::USAGE_LOG_VERSION_50}) {
    const auto runs = numbered_runs(version, 10);
    const Bytes old = kvtest::legacy_log(version, runs);
    write_host_bytes(data("USAGE.LOG"), old);
    ASSERT_EQ(kv::convert_usage_log(kLogPath, kLogPath, 23, version, false), kv::CONVERT_DONE) << version;

    const std::string backup = "USAGE.V" + std::to_string(version);
    EXPECT_EQ(host_bytes(data(backup)), old) << "the backup is the whole old log";
    EXPECT_EQ(host_size(data("USAGE.LOG")), 6 + 10 * 68) << version;
    const Bytes log = host_bytes(data("USAGE.LOG"));
    EXPECT_EQ(Bytes(log.begin(), log.begin() + 6), kvtest::current_header());
    const auto records = usage_records_of("USAGE.LOG");
    ASSERT_EQ(records.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      const std::string project = version == kv::USAGE_LOG_VERSION_40 ? (runs[i].project_id + "   ").substr(0, 6)
                                                                       : (runs[i].project_id + "       ").substr(0, 10);
      EXPECT_EQ(kv::text_of(records[i].project_id), project) << version << " #" << i;
      EXPECT_EQ(kv::text_of(records[i].user_name).substr(0, runs[i].user_name.size()), runs[i].user_name);
      EXPECT_EQ(kv::text_of(records[i].activity).substr(0, runs[i].activity.size()), runs[i].activity);
      EXPECT_EQ(records[i].start_date, kv::pack_dos_date(1991, 1, 30));
      EXPECT_EQ(records[i].start_time, kv::pack_dos_time(9, 0, 0));
      EXPECT_EQ(records[i].elapsed_seconds, version == kv::USAGE_LOG_VERSION_50 ? 86400u - 3600 : 5400u);
    }
    std::remove((drive_c / data(backup)).c_str());
  }
}

TEST_F(Conversion, AnEarlierBackupOfTheSameNameIsReplaced) {
  drive_c.write(data("USAGE.V41"), "an older backup");
  const Bytes old = kvtest::legacy_log(41, numbered_runs(41, 2));
  write_host_bytes(data("USAGE.LOG"), old);
  ASSERT_EQ(kv::convert_usage_log(kLogPath, kLogPath, 23, 41, false), kv::CONVERT_DONE);
  EXPECT_EQ(host_bytes(data("USAGE.V41")), old);
}

TEST_F(Conversion, ANearlyWholeLastRecordIsKeptAndAShorterPieceDropped) {
  struct Case {
    size_t tail;
    size_t records;
  };
  for (const Case& c : std::vector<Case>{{63 - 5, 3}, {63 - 6, 2}, {1, 2}}) {
    Bytes old = kvtest::legacy_log(41, numbered_runs(41, 3));
    old.resize(old.size() - 63 + c.tail);
    write_host_bytes(data("USAGE.LOG"), old);
    ASSERT_EQ(kv::convert_usage_log(kLogPath, kLogPath, 23, 41, false), kv::CONVERT_DONE) << c.tail;
    EXPECT_EQ(usage_records_of("USAGE.LOG").size(), c.records) << "a last piece of " << c.tail << " bytes";
    std::remove((drive_c / data("USAGE.V41")).c_str());
  }
}

TEST_F(Conversion, EscStopsItAndPutsTheOldLogBackWhileOtherKeysAreDropped) {
  kv::init_screen();
  const Bytes old = kvtest::legacy_log(41, numbered_runs(41, 5));

  write_host_bytes(data("USAGE.LOG"), old);
  console->type("x");
  console->key(0x011B);  // Esc
  EXPECT_EQ(kv::convert_usage_log(kLogPath, kLogPath, 23, 41, true), kv::CONVERT_STOPPED);
  expect_untouched(old, "Esc");
  EXPECT_EQ(pc::screen_text(*machine, 23, 2, 62), std::string(62, ' ')) << "the progress row is blanked";

  console->type("xyz");
  EXPECT_EQ(kv::convert_usage_log(kLogPath, kLogPath, 23, 41, true), kv::CONVERT_DONE);
  EXPECT_EQ(usage_records_of("USAGE.LOG").size(), 5u);
}

TEST_F(Conversion, AReadOnlyFolderLeavesTheOldLogAsItIs) {
  const Bytes old = kvtest::legacy_log(50, numbered_runs(50, 3));
  write_host_bytes(data("USAGE.LOG"), old);
  ASSERT_EQ(::chmod((drive_c / "DATA").c_str(), 0555), 0);
  EXPECT_EQ(kv::convert_usage_log(kLogPath, kLogPath, 23, 50, false), kv::CONVERT_OPEN_FAILED);

  answers = {'Y'};
  std::string name = "USAGE";
  uint32_t count = 0;
  uint16_t version = 0;
  EXPECT_EQ(kv::check_usage_log(count, name, true, true, true, 23, false, version), kv::USAGE_LOG_NOT_CONVERTED);
  EXPECT_EQ(version, 50);
  ::chmod((drive_c / "DATA").c_str(), 0755);
  expect_untouched(old, "read-only folder");
}

TEST_F(Conversion, ANewLogOnAFullDeviceIsAFullDiskAndPutsTheOldOneBack) {
  const Bytes old = kvtest::legacy_log(41, numbered_runs(41, 3));
  write_host_bytes(data("USAGE.LOG"), old);
  link_to_full_device(data("NEW.LOG"));
  EXPECT_EQ(kv::convert_usage_log(kLogPath, "C:\\DATA\\NEW.LOG", 23, 41, false), kv::CONVERT_NO_SPACE);
  expect_untouched(old, "new log on a full device");
}

// A disk that fills after a few records: the process may write only so
// many bytes, so the header and some records go out and the next write
// falls short, as on a full disk.
TEST_F(Conversion, ADiskThatFillsHalfWayLeavesNoHalfConvertedLog) {
  const Bytes old = kvtest::legacy_log(41, numbered_runs(41, 20));
  write_host_bytes(data("USAGE.LOG"), old);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = 6 + 4 * 68 + 30;
    const rlimit fsize{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &fsize) != 0) _exit(100);
    _exit(kv::convert_usage_log(kLogPath, kLogPath, 23, 41, false));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(static_cast<int8_t>(WEXITSTATUS(status)), kv::CONVERT_NO_SPACE);
  expect_untouched(old, "disk full half-way");
}

// A disk with no room at all, and one that fills after a few records:
// the user is told, and the old log stays as it was.
TEST_F(Conversion, AFullDiskIsToldAndTheOldLogKept) {
  for (const rlim_t limit : {rlim_t{0}, rlim_t{6 + 4 * 68 + 30}}) {
    questions.clear();
    const Bytes old = kvtest::legacy_log(41, numbered_runs(41, 20));
    write_host_bytes(data("USAGE.LOG"), old);
    answers = {'Y'};
    std::string name = "USAGE";
    uint32_t count = 0;
    uint16_t version = 0;
    int checked = 0;
    {
      const kvtest::FileSizeLimit full(limit);
      checked = kv::check_usage_log(count, name, true, true, true, 23, false, version);
    }
    EXPECT_EQ(checked, kv::USAGE_LOG_NOT_CONVERTED) << limit;
    EXPECT_EQ(version, 41) << limit;
    ASSERT_EQ(questions.size(), 2u) << limit;
    EXPECT_EQ(questions[1].text, "Insufficient Disk Space.") << limit;
    expect_untouched(old, "a full disk");
  }
}

// A log larger than the free space the drive reports (DOS shows at most
// 2 GB free): a sparse file stands in for it.
TEST_F(Conversion, TooLittleFreeSpaceIsToldAndTheOldLogKept) {
  write_host_bytes(data("USAGE.LOG"), kvtest::legacy_header_record(41));
  if (::truncate((drive_c / data("USAGE.LOG")).c_str(), 3'000'000'000L) != 0) GTEST_SKIP() << "no large files here";
  answers = {'Y'};
  std::string name = "USAGE";
  uint32_t count = 0;
  uint16_t version = 0;
  EXPECT_EQ(kv::check_usage_log(count, name, true, true, true, 23, false, version), kv::USAGE_LOG_NOT_CONVERTED);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1].text, "Insufficient Disk Space.");
  EXPECT_EQ(questions[1].kind, kv::USAGE_BOX_CONTINUE_CANCEL);
  EXPECT_EQ(host_size(data("USAGE.LOG")), 3'000'000'000L);
  EXPECT_FALSE(host_exists(data("USAGE.V41")));
}

}  // namespace
