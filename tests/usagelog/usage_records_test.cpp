// Beginning and ending usage records: where a record goes, what it holds
// for each log-on setting, its elapsed time across midnight and across a
// clock set back, whose records are ended, and the logs never written
// into.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "toolkit/date_time.h"
#include "usage_log_fixture.h"
#include "usagelog/day_numbers.h"
#include "usagelog/usage_log_check.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_records.h"

namespace {

using kvtest::Bytes;
using kvtest::concat;

constexpr uint16_t kAllLogOns = kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_USER_NAME | kv::LOG_ON_PROJECT_ID;

class UsageRecords : public kvtest::UsageLogTest {
 protected:
  void SetUp() override {
    UsageLogTest::SetUp();
    kv::config().log_on_flags = kAllLogOns;
    sign_on("ANN", "ALPHA");
  }
  void sign_on(const std::string& name, const std::string& project) {
    kv::set_text(kv::user().user_name, name);
    kv::set_text(kv::user().project_id, project);
  }
  uint32_t begin(const std::string& command = "WP.EXE", const std::string& activity = "Word Processing") {
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    uint32_t number = 99;
    kv::begin_usage_record(handle, command, activity, number);
    EXPECT_EQ(handle, kv::CLOSED_HANDLE) << "the log is closed again";
    return number;
  }
  int end(uint32_t number) {
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    return kv::end_usage_record(handle, number);
  }
  kv::UsageRecord record(size_t n) {
    const auto records = usage_records_of("USAGE.LOG");
    EXPECT_GE(records.size(), n);
    return records.size() >= n ? records[n - 1] : kv::UsageRecord{};
  }
};

TEST_F(UsageRecords, ARecordIsAppendedAfterTheLastAndGetsItsNumber) {
  write_host_bytes(data("USAGE.LOG"), kvtest::current_log(Bytes(5 * 68, 'r')));
  EXPECT_EQ(begin(), 6u);
  EXPECT_EQ(host_size(data("USAGE.LOG")), 6 + 6 * 68);
  // A cut-off record at the end is dropped; the next goes in its place.
  write_host_bytes(data("USAGE.LOG"), kvtest::current_log(Bytes(2 * 68 + 30, 'r')));
  EXPECT_EQ(begin(), 3u);
  EXPECT_EQ(host_size(data("USAGE.LOG")), 6 + 3 * 68);
}

TEST_F(UsageRecords, AMissingLogIsCreatedWithItsHeaderForTheFirstRecord) {
  EXPECT_EQ(begin(), 1u);
  const Bytes log = host_bytes(data("USAGE.LOG"));
  ASSERT_EQ(log.size(), 6u + 68);
  EXPECT_EQ(Bytes(log.begin(), log.begin() + 6), kvtest::current_header());
}

TEST_F(UsageRecords, TheRecordHoldsTheSignedOnUserTheActivityAndTheStart) {
  clock->set(1995, 6, 30, 14, 15, 27);
  kv::set_text(kv::config().usage_log_name, "DEPT");
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  uint32_t number = 0;
  kv::begin_usage_record(handle, "SPREADSHEET.EXE /X", "A Very Long Activity Name Indeed", number);
  ASSERT_EQ(number, 1u);
  const auto records = usage_records_of("DEPT.LOG");
  ASSERT_EQ(records.size(), 1u);
  const kv::UsageRecord& r = records[0];
  EXPECT_EQ(kv::text_of(r.project_id), "ALPHA");
  EXPECT_EQ(kv::text_of(r.user_name), "ANN");
  EXPECT_EQ(kv::text_of(r.activity), "A Very Long Activity Nam");
  EXPECT_EQ(kv::text_of(r.command), "SPREADSHEET.");
  EXPECT_EQ(r.start_date, kv::pack_dos_date(1995, 6, 30));
  EXPECT_EQ(r.start_time, kv::pack_dos_time(14, 15, 26)) << "two-second resolution";
  EXPECT_EQ(r.idle_seconds, 0u);
  EXPECT_EQ(r.elapsed_seconds, 0u);
  EXPECT_EQ(kv::usage_log_state().current_record, r);
}

TEST_F(UsageRecords, NamesFollowTheLogOnSettingsAndARefusedProjectIsNone) {
  struct Case {
    std::string label;
    uint16_t flags;
    std::string user_name, project_id;
    std::string record_user, record_project;
    std::string user_after, project_after;
  };
  const std::vector<Case> cases = {
      {"both log-ons", kAllLogOns, "ANN", "ALPHA", "ANN", "ALPHA", "ANN", "ALPHA"},
      {"no user log-on", kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_PROJECT_ID, "ANN", "ALPHA", "None", "ALPHA", "None",
       "ALPHA"},
      {"no project log-on", kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_USER_NAME, "ANN", "ALPHA", "ANN", "None", "ANN",
       "ALPHA"},
      {"refused project", kAllLogOns, "ANN", "DENIED", "ANN", "None", "ANN", "None"},
      {"refused, lower case", kAllLogOns, "ANN", "denied", "ANN", "None", "ANN", "None"},
      {"only begins with DENIED", kAllLogOns, "ANN", "DENIEDX", "ANN", "DENIEDX", "ANN", "DENIEDX"},
      {"refused without project log-on", kv::LOG_ON_USAGE_TRACKING, "", "DENIED", "None", "None", "None", "None"},
  };
  for (const Case& c : cases) {
    std::remove((drive_c / data("USAGE.LOG")).c_str());
    kv::config().log_on_flags = c.flags;
    sign_on(c.user_name, c.project_id);
    ASSERT_EQ(begin(), 1u) << c.label;
    const kv::UsageRecord r = record(1);
    EXPECT_EQ(kv::text_of(r.user_name), c.record_user) << c.label;
    EXPECT_EQ(kv::text_of(r.project_id), c.record_project) << c.label;
    EXPECT_EQ(kv::text_of(kv::user().user_name), c.user_after) << c.label;
    EXPECT_EQ(kv::text_of(kv::user().project_id), c.project_after) << c.label;
    // The record the user record now describes is the user's own.
    EXPECT_EQ(end(1), kv::USAGE_RECORD_ENDED) << c.label;
  }
}

TEST_F(UsageRecords, ElapsedTimeRunsAcrossMidnightAndIsZeroWhenTheClockWasSetBack) {
  struct Case {
    std::string label;
    std::array<int, 7> start, finish;  // year, month, day, hour, minute, second, hundredths
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"same day", {1995, 6, 30, 9, 59, 58, 0}, {1995, 6, 30, 10, 0, 30, 0}, 32},
      {"hundredths dropped", {1995, 6, 30, 10, 0, 0, 0}, {1995, 6, 30, 10, 0, 5, 99}, 5},
      {"past midnight", {1995, 6, 30, 23, 0, 0, 0}, {1995, 7, 1, 1, 0, 0, 0}, 7200},
      {"two midnights", {1995, 6, 30, 22, 0, 0, 0}, {1995, 7, 2, 2, 0, 0, 0}, 86400 + 4 * 3600},
      {"into a new year", {1999, 12, 31, 23, 59, 58, 0}, {2000, 1, 1, 0, 0, 2, 0}, 4},
      {"clock set back an hour", {1995, 6, 30, 10, 0, 0, 0}, {1995, 6, 30, 9, 0, 0, 0}, 0},
      {"clock set back a day", {1995, 6, 30, 10, 0, 0, 0}, {1995, 6, 29, 11, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    std::remove((drive_c / data("USAGE.LOG")).c_str());
    const auto& s = c.start;
    clock->set(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
    ASSERT_EQ(begin(), 1u) << c.label;
    const auto& f = c.finish;
    clock->set(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    EXPECT_EQ(end(1), kv::USAGE_RECORD_ENDED) << c.label;
    EXPECT_EQ(record(1).elapsed_seconds, c.expected) << c.label;
  }
}

TEST_F(UsageRecords, OnlyTheSignedOnUsersOwnRecordIsEnded) {
  struct Case {
    std::string label;
    std::string activity;
    uint16_t flags_at_end;
    std::string user_at_end, project_at_end;
    int expected;
  };
  const std::vector<Case> cases = {
      {"own record", "Editor", kAllLogOns, "ANN", "ALPHA", kv::USAGE_RECORD_ENDED},
      {"another user", "Editor", kAllLogOns, "BOB", "ALPHA", kv::USAGE_RECORD_UNCHANGED},
      {"another project", "Editor", kAllLogOns, "ANN", "BETA", kv::USAGE_RECORD_UNCHANGED},
      {"names compared with case", "Editor", kAllLogOns, "ann", "ALPHA", kv::USAGE_RECORD_UNCHANGED},
      {"project log-on off now", "Editor", kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_USER_NAME, "ANN", "ALPHA",
       kv::USAGE_RECORD_UNCHANGED},
      {"a log-on record", "Log On Kelvara", kAllLogOns, "ANN", "ALPHA", kv::USAGE_RECORD_UNCHANGED},
      {"a log-off record", "Log Off Kelvara now", kAllLogOns, "ANN", "ALPHA", kv::USAGE_RECORD_UNCHANGED},
  };
  for (const Case& c : cases) {
    std::remove((drive_c / data("USAGE.LOG")).c_str());
    kv::config().log_on_flags = kAllLogOns;
    sign_on("ANN", "ALPHA");
    clock->set(1995, 6, 30, 10, 0, 0);
    ASSERT_EQ(begin("X", c.activity), 1u) << c.label;
    const Bytes before = host_bytes(data("USAGE.LOG"));
    kv::config().log_on_flags = c.flags_at_end;
    sign_on(c.user_at_end, c.project_at_end);
    clock->set(1995, 6, 30, 10, 1, 0);
    EXPECT_EQ(end(1), c.expected) << c.label;
    if (c.expected == kv::USAGE_RECORD_ENDED) {
      EXPECT_EQ(record(1).elapsed_seconds, 60u) << c.label;
    } else {
      EXPECT_EQ(host_bytes(data("USAGE.LOG")), before) << c.label;
    }
  }
}

// A record begun while user log-on was off says None; a user who signs
// on afterwards does not own it.
TEST_F(UsageRecords, ARecordOfNoneIsNotEndedOnceAUserIsSignedOn) {
  kv::config().log_on_flags = kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_PROJECT_ID;
  ASSERT_EQ(begin(), 1u);
  kv::config().log_on_flags = kAllLogOns;
  sign_on("ANN", "ALPHA");
  EXPECT_EQ(end(1), kv::USAGE_RECORD_UNCHANGED);
}

TEST_F(UsageRecords, ARecordThatIsNotThereWholeIsNeverMadeUp) {
  write_host_bytes(data("USAGE.LOG"), kvtest::current_log());
  ASSERT_EQ(begin(), 1u);
  // Cut the record short, as a full disk would have left it.
  Bytes cut = host_bytes(data("USAGE.LOG"));
  cut.resize(6 + 40);
  write_host_bytes(data("USAGE.LOG"), cut);
  // Record 1 still shows its owner's names; beyond it, a record reads as
  // zeros, which would match a user with empty names.
  struct Case {
    uint32_t number;
    std::string user_name, project_id;
  };
  for (const Case& c : std::vector<Case>{{1, "ANN", "ALPHA"}, {0, "", ""}, {2, "", ""}, {50, "", ""}}) {
    sign_on(c.user_name, c.project_id);
    EXPECT_EQ(end(c.number), kv::USAGE_RECORD_UNCHANGED) << c.number;
    EXPECT_EQ(host_bytes(data("USAGE.LOG")), cut) << c.number;
  }
}

TEST_F(UsageRecords, AnOldOrForeignLogIsNeverWrittenInto) {
  struct Case {
    std::string label;
    Bytes content;
  };
  const std::vector<Case> cases = {
      {"V4.1 log", kvtest::legacy_log(41, {{"P", "ANN", "Editor", "01/30/91", "", "09:00", "10:00"}})},
      {"V5.0 log", kvtest::legacy_log(50, {})},
      {"foreign file", Bytes(200, 'z')},
  };
  for (const Case& c : cases) {
    write_host_bytes(data("USAGE.LOG"), c.content);
    EXPECT_EQ(begin(), 0u) << c.label;
    EXPECT_EQ(end(1), kv::USAGE_RECORD_UNCHANGED) << c.label;
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    EXPECT_EQ(kv::write_usage_record(handle, 2), 0) << c.label;
    EXPECT_EQ(host_bytes(data("USAGE.LOG")), c.content) << c.label;
  }
}

// A log that takes no record (left in an old version) still sees the
// signed-on user's names settled as for a record: a refused project is
// None afterwards, and so is the user name without user log-on.
TEST_F(UsageRecords, NamesAreSettledAlsoWhenTheLogTakesNoRecord) {
  write_host_bytes(data("USAGE.LOG"), kvtest::legacy_log(41, {}));
  kv::config().log_on_flags = kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_PROJECT_ID;
  sign_on("", "DENIED");
  EXPECT_EQ(begin(), 0u);
  EXPECT_EQ(kv::text_of(kv::user().project_id), "None");
  EXPECT_EQ(kv::text_of(kv::user().user_name), "None");
}

// Esc on the conversion question leaves the log in its old version; the
// shell then goes on, and must not append to it.
TEST_F(UsageRecords, ALogLeftUnconvertedGetsNoRecords) {
  const Bytes old = kvtest::legacy_log(41, {{"P", "ANN", "Editor", "01/30/91", "", "09:00", "10:00"}});
  write_host_bytes(data("USAGE.LOG"), old);
  answers = {27};
  std::string name = "USAGE";
  uint32_t count = 0;
  uint16_t version = 0;
  ASSERT_EQ(kv::check_usage_log(count, name, true, true, true, 23, false, version), kv::USAGE_LOG_USABLE);
  EXPECT_EQ(version, 41);
  EXPECT_EQ(begin(), 0u);
  EXPECT_EQ(host_bytes(data("USAGE.LOG")), old);
}

TEST_F(UsageRecords, RecordsAreReadAndWrittenByNumberWithoutGaps) {
  write_host_bytes(data("USAGE.LOG"), kvtest::current_log());
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  ASSERT_EQ(kv::open_usage_log(handle, "USAGE", false), kv::USAGE_LOG_OPEN);
  kv::usage_log_state().current_record.elapsed_seconds = 11;
  EXPECT_EQ(kv::write_usage_record(handle, 1), 1);
  EXPECT_EQ(kv::write_usage_record(handle, 3), 0) << "record 2 would be made up";
  EXPECT_EQ(kv::write_usage_record(handle, 2), 1);
  EXPECT_GE(handle, 0) << "a handle passed open stays open";
  EXPECT_EQ(kv::read_usage_record(handle, 2), 68);
  EXPECT_EQ(kv::usage_log_state().current_record.elapsed_seconds, 11u);
  EXPECT_EQ(kv::read_usage_record(handle, 3), 0);
  EXPECT_EQ(kv::usage_log_state().current_record, kv::UsageRecord{}) << "beyond the end reads as zeros";
  kv::close_handle(handle);
  EXPECT_EQ(host_size(data("USAGE.LOG")), 6 + 2 * 68);
}

// A record the log cannot take whole is not there at all, and the caller
// learns why, so the user can be told.
TEST_F(UsageRecords, ARecordTheDiskTakesOnlyInPartIsCutOffAndReported) {
  struct Case {
    const char* label;
    rlim_t limit;  // the host's file size limit while the record is begun
    bool read_only;
    int expected;
  };
  const long log_size = 6 + 5 * 68;
  const Case cases[] = {
      {"room for 10 bytes of it", static_cast<rlim_t>(log_size + 10), false, kv::WRITE_DISK_FULL},
      {"no room at all", static_cast<rlim_t>(log_size), false, kv::WRITE_DISK_FULL},
      {"a read-only log", RLIM_INFINITY, true, kv::WRITE_FAILED},
      {"room enough", RLIM_INFINITY, false, kv::WRITE_DONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string host = drive_c / data("USAGE.LOG");
    ::chmod(host.c_str(), 0644);
    write_host_bytes(data("USAGE.LOG"), kvtest::current_log(Bytes(5 * 68, 'r')));
    if (c.read_only) ::chmod(host.c_str(), 0444);
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    uint32_t number = 99;
    int result = -1;
    {
      const kvtest::FileSizeLimit limit(c.limit);
      result = kv::begin_usage_record(handle, "WP.EXE", "Word Processing", number);
    }
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(number, c.expected == kv::WRITE_DONE ? 6u : 0u);
    EXPECT_EQ(host_size(data("USAGE.LOG")), c.expected == kv::WRITE_DONE ? log_size + 68 : log_size);
  }
}

// The same on a real file system that is full: a tmpfs of 16 KB, mounted
// in a mount namespace of a child process of its own (so it goes with the
// child), with a log that ends 10 bytes before a page boundary and no page
// left. The host writes 10 bytes of the record and then runs out of room.
TEST_F(UsageRecords, OnARealFullDiskTheFragmentIsCutOffAndReported) {
  const std::string folder = drive_c / "DATA";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0) {
      _exit(77);
    }
    write_host_bytes(data("USAGE.LOG"), kvtest::current_log(Bytes(60 * 68, 'r')));  // 4,086 bytes
    {
      std::ofstream filler(folder + "/FILLER", std::ios::binary);
      const std::string page(4096, 'f');
      while (filler.write(page.data(), static_cast<std::streamsize>(page.size()))) {
      }
    }
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    uint32_t number = 99;
    const int result = kv::begin_usage_record(handle, "WP.EXE", "Word Processing", number);
    const bool cut = host_size(data("USAGE.LOG")) == 6 + 60 * 68;
    _exit(result == kv::WRITE_DISK_FULL && number == 0 && cut ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "reported as a full disk, nothing of the record left in the log";
}

// A run that does not go ahead takes its record back while no other
// program has appended behind it.
TEST_F(UsageRecords, ARecordJustBegunIsWithdrawnWhileItIsTheLast) {
  write_host_bytes(data("USAGE.LOG"), kvtest::current_log(Bytes(2 * 68, 'r')));
  const uint32_t mine = begin();
  ASSERT_EQ(mine, 3u);
  kv::DataHandle handle = kv::CLOSED_HANDLE;
  EXPECT_TRUE(kv::withdraw_usage_record(handle, mine));
  EXPECT_EQ(host_size(data("USAGE.LOG")), 6 + 2 * 68);
  const uint32_t again = begin();
  ASSERT_EQ(again, 3u);
  ASSERT_EQ(begin("CALC.EXE", "Another Shell"), 4u);
  EXPECT_FALSE(kv::withdraw_usage_record(handle, again)) << "a record behind it";
  EXPECT_EQ(host_size(data("USAGE.LOG")), 6 + 4 * 68);
  EXPECT_EQ(handle, kv::CLOSED_HANDLE);
}

TEST_F(UsageRecords, TrimmingNormalisesNoneAndDropsTrailingBlanks) {
  struct Case {
    std::string user_name, project_id;
    std::string user_after, project_after;
  };
  const std::vector<Case> cases = {
      {"ANN   ", "nONE", "ANN", "None"},
      {"ANN", "ABC   ", "ANN", "ABC"},
      {"ABCDEFGHIJ", "NONE", "ABCDEFGHIJ", "None"},
      {"  LEAD", "None  ", "  LEAD", "None"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    sign_on(c.user_name, c.project_id);
    kv::trim_user_names();
    EXPECT_EQ(kv::text_of(kv::user().user_name), c.user_after) << "'" << c.user_name << "'";
    EXPECT_EQ(kv::text_of(kv::user().project_id), c.project_after) << "'" << c.project_id << "'";
  }
}

}  // namespace

// A deletion of usage records moved the user's open record down: it is
// found below the number kept for it, by its user, project and activity,
// and only while it is not ended yet.
TEST_F(UsageRecords, TheOpenRecordIsFoundBelowItsNumberAfterADeletion) {
  kv::set_text(kv::user().activity, "Word Processing");
  struct Case {
    std::string label;
    std::vector<std::string> users;  // the records after the deletion, in order; "ann*" is ended
    uint32_t hint;
    uint32_t ended;  // 0: none
  };
  const std::vector<Case> cases = {
      {"still at its number", {"BOB", "ANN"}, 2, 2},
      {"moved down by two", {"BOB", "ANN", "BOB"}, 4, 2},
      {"past the end of the thinned log", {"ANN"}, 5, 1},
      {"the nearest below, the latest begun", {"ANN", "BOB", "ANN", "BOB"}, 4, 3},
      {"an ended record is not taken", {"ann*", "BOB"}, 2, 0},
      {"deleted: none of the user's", {"BOB", "BOB"}, 3, 0},
      {"number 0 means none", {"ANN"}, 0, 0},
  };
  for (const Case& c : cases) {
    kvtest::Bytes records;
    for (const std::string& who : c.users) {
      kv::UsageRecord r;
      kv::set_text(r.project_id, "ALPHA");
      kv::set_text(r.user_name, who == "ann*" ? "ANN" : who);
      kv::set_text(r.activity, "Word Processing");
      r.start_date = kv::pack_dos_date(1995, 6, 30);
      r.start_time = static_cast<uint16_t>(kv::pack_dos_time(9, 0, 0));
      r.elapsed_seconds = who == "ann*" ? 600 : 0;
      records = concat(records, kvtest::record_bytes(r));
    }
    write_host_bytes(data("USAGE.LOG"), kvtest::current_log(records));
    clock->set(1995, 6, 30, 10, 0, 0);
    EXPECT_EQ(end(c.hint), c.ended == 0 ? kv::USAGE_RECORD_UNCHANGED : kv::USAGE_RECORD_ENDED) << c.label;
    const auto after = usage_records_of("USAGE.LOG");
    for (size_t i = 0; i < after.size(); ++i) {
      const bool should_end = i + 1 == c.ended;
      const uint32_t expected = should_end ? 3600 : (c.users[i] == "ann*" ? 600 : 0);
      EXPECT_EQ(after[i].elapsed_seconds, expected) << c.label << ", record " << i + 1;
    }
  }
  // Another shell's open record of the same user (None, without log-on)
  // but of another activity is passed over.
  kv::set_text(kv::user().activity, "Spreadsheet");
  EXPECT_EQ(end(1), kv::USAGE_RECORD_UNCHANGED);
}

// Beginning a record names its activity in the user record, so that the
// record is known by it when it is ended.
TEST_F(UsageRecords, TheRecordBegunIsNamedInTheUserRecord) {
  kv::set_text(kv::user().activity, "Last Application");
  ASSERT_EQ(begin("", "Menu Maintenance"), 1u);
  EXPECT_EQ(kv::text_of(kv::user().activity), "Menu Maintenance");
  clock->set(2026, 1, 1, 12, 5, 0);
  EXPECT_EQ(end(1), kv::USAGE_RECORD_ENDED);
}
