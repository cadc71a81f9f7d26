// Two programs appending to the same logs at the same moment, as two
// shells sharing a data directory do: every record is there afterwards,
// whole, once, and each program was told the number its record got.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "usage_log_fixture.h"
#include "usagelog/log_append.h"
#include "usagelog/event_log.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_records.h"

namespace {

constexpr int kRecordsEach = 2000;
constexpr int kEventEvery = 4;

// The work of one program: its own user name, a numbered command per
// record, read back at the number it was given. The exit code says what
// went wrong.
[[noreturn]] void append_as(const std::string& name) {
  kv::set_text(kv::user().user_name, name);
  kv::set_text(kv::user().project_id, "SHARED");
  for (int i = 0; i < kRecordsEach; ++i) {
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    uint32_t number = 0;
    kv::begin_usage_record(handle, std::to_string(i), "Shared Run", number);
    if (number == 0) _exit(1);
    if (kv::read_usage_record(handle, number) != static_cast<int>(kv::USAGE_RECORD_SIZE)) _exit(2);
    const kv::UsageRecord& back = kv::usage_log_state().current_record;
    if (kv::text_of(back.user_name) != name || kv::text_of(back.command) != std::to_string(i)) _exit(3);
    if (i % kEventEvery == 0) {
      kv::EventRecord event;
      kv::build_event_record(event, kv::user(), kv::EVENT_USER_LOG_ON);
      kv::append_event_record(event, kv::LOG_IN_OUT_LOG_NAME);
    }
  }
  _exit(0);
}

class LogSharing : public kvtest::UsageLogTest {};

TEST_F(LogSharing, TwoProgramsAppendingAtOnceLoseNoRecord) {
  kv::config().log_on_flags = kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_USER_NAME | kv::LOG_ON_PROJECT_ID;
  write_host_bytes(data("USAGE.LOG"), kvtest::current_log());
  write_host_bytes(data("LOGINOUT.LOG"), kvtest::current_log());

  const std::vector<std::string> names = {"FIRST", "SECOND"};
  std::vector<pid_t> children;
  for (const std::string& name : names) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) append_as(name);
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not written, 2: not read back, 3: read back another's record";
  }

  EXPECT_EQ(host_size(data("USAGE.LOG")), 6 + 2 * kRecordsEach * 68);
  std::map<std::string, std::set<std::string>> commands;
  for (const kv::UsageRecord& r : usage_records_of("USAGE.LOG")) {
    EXPECT_EQ(kv::text_of(r.project_id), "SHARED");
    EXPECT_EQ(kv::text_of(r.activity), "Shared Run");
    EXPECT_TRUE(commands[kv::text_of(r.user_name)].insert(kv::text_of(r.command)).second)
        << kv::text_of(r.user_name) << " " << kv::text_of(r.command) << " twice";
  }
  for (const std::string& name : names) EXPECT_EQ(commands[name].size(), static_cast<size_t>(kRecordsEach)) << name;

  const int events_each = kRecordsEach / kEventEvery;
  EXPECT_EQ(host_size(data("LOGINOUT.LOG")), 6 + 2 * events_each * 26);
  std::map<std::string, int> events;
  for (const kv::EventRecord& e : event_records_of("LOGINOUT.LOG")) {
    EXPECT_EQ(e.event_code, kv::EVENT_USER_LOG_ON);
    EXPECT_EQ(kv::text_of(e.project_id), "SHARED");
    ++events[kv::text_of(e.user_name)];
  }
  for (const std::string& name : names) EXPECT_EQ(events[name], events_each) << name;
}

}  // namespace

namespace {

// A program that held the log open while a deletion put a thinned copy in
// its place appends to the new log, not to the old file it still holds.
TEST_F(LogSharing, AWriterOfALogReplacedMeanwhileWritesIntoTheNewOne) {
  kv::config().log_on_flags = kv::LOG_ON_USAGE_TRACKING | kv::LOG_ON_USER_NAME | kv::LOG_ON_PROJECT_ID;
  kv::set_text(kv::user().user_name, "ANN");
  kv::set_text(kv::user().project_id, "ALPHA");
  write_host_bytes(data("USAGE.LOG"), kvtest::current_log(kvtest::Bytes(3 * 68, 'x')));
  kv::DataHandle held = kv::CLOSED_HANDLE;
  ASSERT_EQ(kv::open_usage_log(held, "USAGE", false), kv::USAGE_LOG_OPEN);

  // The deletion: the thinned copy renamed over the log under the lock,
  // the old file marked through its own handle.
  write_host_bytes(data("USAGE.BAK"), kvtest::current_log(kvtest::Bytes(68, 'y')));
  kv::DataHandle old_log = kv::CLOSED_HANDLE;
  ASSERT_EQ(kv::open_usage_log(old_log, "USAGE", false), kv::USAGE_LOG_OPEN);
  ASSERT_TRUE(kv::lock_shared_log(old_log));
  ASSERT_EQ(dos::replace_file("C:\\DATA\\USAGE.BAK", "C:\\DATA\\USAGE.LOG"), dos::kOk);
  kv::retire_replaced_log(old_log);
  kv::unlock_shared_log(old_log);
  kv::close_handle(old_log);

  uint32_t number = 0;
  kv::begin_usage_record(held, "WP.EXE", "Word Processing", number);
  kv::close_handle(held);
  EXPECT_EQ(number, 2u) << "the record follows the one record of the new log";
  const auto records = usage_records_of("USAGE.LOG");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(kv::text_of(records[1].user_name), "ANN");
  EXPECT_FALSE(host_exists(data("USAGE.BAK")));
}

}  // namespace
