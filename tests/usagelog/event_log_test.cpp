// The event logs: the record of an event, its codes and their texts, the
// appending after the header, the logs left alone, and when a log-off is
// recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/date_time.h"
#include "usage_log_fixture.h"
#include "usagelog/day_numbers.h"
#include "usagelog/event_log.h"

namespace {

using kvtest::Bytes;

class EventLog : public kvtest::UsageLogTest {
 protected:
  // The base set-up comes first, since the lines after it change the user and the clock for these
  // tests. The odd second, 13, lets a test see the halving in the stored time.
  void SetUp() override {
    UsageLogTest::SetUp();
    kv::set_text(kv::user().user_name, "ANN");
    kv::set_text(kv::user().project_id, "ALPHA");
    clock->set(1996, 2, 29, 8, 45, 13);
  }
  // Takes the two steps a caller takes: the record is filled from the current user and the clock,
  // then added to the named log, which is the exception log unless a test says otherwise.
  void append(uint16_t code, std::string_view file = kv::EXCEPTION_LOG_NAME) {
    kv::EventRecord record;
    kv::build_event_record(record, kv::user(), code);
    kv::append_event_record(record, file);
  }
};

TEST_F(EventLog, TheRecordHoldsTheUserTheCodeAndTheMoment) {
  kv::EventRecord record;
  kv::build_event_record(record, kv::user(), kv::EVENT_BAD_OPTION_PASSWORD);
  EXPECT_EQ(kv::text_of(record.project_id), "ALPHA");
  EXPECT_EQ(kv::text_of(record.user_name), "ANN");
  EXPECT_EQ(record.event_code, 12);
  EXPECT_EQ(record.event_date, kv::pack_dos_date(1996, 2, 29));
  // A DOS time keeps half the seconds, so 8:45:13 and 8:45:12 give the same word: 13 / 2 and 12 /
  // 2 are both 6.
  EXPECT_EQ(record.event_time, kv::pack_dos_time(8, 45, 12));

  // A user record of zeros has an empty name and project. Both are stored as "None", so the entry
  // for a failed log-on does not have blank columns.
  kv::UserRecord nobody{};
  kv::build_event_record(record, nobody, kv::EVENT_INVALID_USER);
  EXPECT_EQ(kv::text_of(record.project_id), "None");
  EXPECT_EQ(kv::text_of(record.user_name), "None");
}

TEST_F(EventLog, EveryCodeHasTheTextTheReportsShow) {
  struct Case {
    uint16_t code;
    std::string text;
  };
  // Codes 0 and 16 lie just outside the range 1 to 15 and give an empty text. Two pairs share a
  // text, 1 with 14 and 2 with 15, so a report that shows the text alone cannot tell them apart.
  const std::vector<Case> cases = {
      {kv::EVENT_LOG_ON, "Log On"},
      {kv::EVENT_LOG_OFF, "Log Off"},
      {kv::EVENT_INVALID_USER, "Invalid User Attempt"},
      {kv::EVENT_INVALID_USER_PASSWORD, "Invalid User Password"},
      {kv::EVENT_INVALID_PROJECT, "Inv Project Attempt"},
      {kv::EVENT_INVALID_PROJECT_PASSWORD, "Inv Project Password"},
      {kv::EVENT_BAD_MAINTENANCE_PASSWORD, "Inv Pass-Maintenance"},
      {kv::EVENT_BAD_SUPER_UTILITY_PASSWORD, "Inv Pass-Super Utility"},
      {kv::EVENT_BAD_METERING_PASSWORD, "Inv Pass-Metering"},
      {kv::EVENT_BAD_USAGE_TRACKING_PASSWORD, "Inv Pass-Usage Tracking"},
      {kv::EVENT_BAD_EXIT_PASSWORD, "Inv Pass-Exit to DOS"},
      {kv::EVENT_BAD_OPTION_PASSWORD, "Invalid Password"},
      {kv::EVENT_BAD_VIRUS_DETECT_PASSWORD, "Inv Pass-Virus Detect"},
      {kv::EVENT_USER_LOG_ON, "Log On"},
      {kv::EVENT_USER_LOG_OFF, "Log Off"},
      {0, ""},
      {16, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kv::event_text(c.code), c.text) << "code " << c.code;
  // These numbers are stored in the log records. Renumbering them would change what existing logs
  // say, so some are fixed here by value and not just by name.
  EXPECT_EQ(kv::EVENT_LOG_ON, 1);
  EXPECT_EQ(kv::EVENT_BAD_EXIT_PASSWORD, 11);
  EXPECT_EQ(kv::EVENT_USER_LOG_ON, 14);
  EXPECT_EQ(kv::EVENT_USER_LOG_OFF, 15);
}

TEST_F(EventLog, RecordsAreAppendedAfterTheHeaderOfANewOrExistingLog) {
  append(kv::EVENT_INVALID_USER);
  append(kv::EVENT_INVALID_PROJECT_PASSWORD);
  const Bytes log = host_bytes(data("EXCPTION.LOG"));
  // The header takes 6 bytes and each event record 26, so two records make 58. A second header
  // written by the second append would show here as 64.
  ASSERT_EQ(log.size(), 6u + 2 * 26);
  EXPECT_EQ(Bytes(log.begin(), log.begin() + 6), kvtest::current_header());
  const auto records = event_records_of("EXCPTION.LOG");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].event_code, kv::EVENT_INVALID_USER);
  EXPECT_EQ(records[1].event_code, kv::EVENT_INVALID_PROJECT_PASSWORD);
  EXPECT_EQ(kv::text_of(records[1].user_name), "ANN");

  // A cut-off record at the end is dropped first.
  Bytes cut = log;
  // Leaves the header, one whole record and 10 bytes of the second, 42 in all. The next append has
  // to cut back to 32 before it writes; otherwise the new record would start off its 26-byte step
  // and be read wrongly.
  cut.resize(6 + 26 + 10);
  write_host_bytes(data("EXCPTION.LOG"), cut);
  append(kv::EVENT_BAD_EXIT_PASSWORD);
  EXPECT_EQ(host_size(data("EXCPTION.LOG")), 6 + 2 * 26);
  EXPECT_EQ(event_records_of("EXCPTION.LOG")[1].event_code, kv::EVENT_BAD_EXIT_PASSWORD);
}

TEST_F(EventLog, ALogWithAStrangersHeaderGetsNothingAndAnEmptyOneItsHeader) {
  const std::string foreign = "Not an event log, but a text someone keeps here.";
  drive_c.write(data("EXCPTION.LOG"), foreign);
  append(kv::EVENT_INVALID_USER);
  EXPECT_EQ(drive_c.read(data("EXCPTION.LOG")), foreign);

  // An empty file holds nobody's data, so unlike the text above it may become a log: header first,
  // then the record.
  drive_c.write(data("EXCPTION.LOG"), "");
  append(kv::EVENT_INVALID_USER);
  EXPECT_EQ(host_size(data("EXCPTION.LOG")), 6 + 26);
  EXPECT_EQ(event_records_of("EXCPTION.LOG").size(), 1u);
}

TEST_F(EventLog, AnEventLogThatCannotBeMadeGetsNothingAndNothingIsShown) {
  // Points the log at a directory that does not exist. The append reports nothing to its caller,
  // so the test looks for its side effects: no directory made and no question put to the user.
  kv::usage_log_state().data_directory = "C:\\MISSING";
  append(kv::EVENT_INVALID_USER);
  EXPECT_FALSE(host_exists("MISSING"));
  EXPECT_TRUE(questions.empty());
}

TEST_F(EventLog, ALogOffIsRecordedOnlyWithTrackingALogOnAndLoggedTimes) {
  struct Case {
    uint16_t flags;
    bool written;
  };
  using namespace kv;
  const uint16_t times = LOG_ON_LOG_TIMES;
  // Three things must hold together: tracking is on, log times is on, and at least one of user
  // name and project is asked for. Rows four to six each take one of them away.
  const std::vector<Case> cases = {
      {LOG_ON_USAGE_TRACKING | LOG_ON_USER_NAME | times, true},
      {LOG_ON_USAGE_TRACKING | LOG_ON_PROJECT_ID | times, true},
      {LOG_ON_USAGE_TRACKING | LOG_ON_USER_NAME | LOG_ON_PROJECT_ID | times, true},
      {LOG_ON_USER_NAME | LOG_ON_PROJECT_ID | times, false},
      {LOG_ON_USAGE_TRACKING | times, false},
      {LOG_ON_USAGE_TRACKING | LOG_ON_USER_NAME | LOG_ON_PROJECT_ID, false},
      {0, false},
  };
  for (const Case& c : cases) {
    // Each row starts without a log, so the count below is 1 or 0 for that row alone and does not
    // add up over the rows.
    std::remove((drive_c / data("LOGINOUT.LOG")).c_str());
    config().log_on_flags = c.flags;
    // Any number other than 0 would do. The log-off has to clear it in each row, including those
    // that write no event, so that no later step goes on using the old record number.
    user().usage_record_number = 17;
    write_log_off_event(user());
    EXPECT_EQ(user().usage_record_number, 0u) << std::hex << c.flags;
    const auto records = event_records_of("LOGINOUT.LOG");
    EXPECT_EQ(records.size(), c.written ? 1u : 0u) << std::hex << c.flags;
    // The size check above lets the test run on after a failure, so the list is tested again
    // before its first element is read.
    if (c.written && !records.empty()) {
      EXPECT_EQ(records[0].event_code, EVENT_LOG_OFF);
      EXPECT_EQ(text_of(records[0].user_name), "ANN");
    }
  }
}

}  // namespace
