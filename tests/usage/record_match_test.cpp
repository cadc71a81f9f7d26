// The Find Where test on each key and operator, and event records as the
// reports see them: their names, date and time, and their event text in
// place of the application.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/report_settings.h"
#include "usage/record_extraction.h"
#include "usage/sort_record.h"
#include "usage_log_fixture.h"
#include "usagelog/event_record.h"

namespace {

// Makes a sort record by the path a report uses: the fields are set in a log record, turned into
// file bytes and widened, with false for a usage record. The match is therefore tested on the
// widened layout, not on the log's own. Fields that are not given stay at their defaults.
kv::SortRecord usage_record(const std::string& project, const std::string& user, const std::string& activity) {
  kv::UsageRecord u;
  kv::set_text(u.project_id, project);
  kv::set_text(u.user_name, user);
  kv::set_text(u.activity, activity);
  const kvtest::Bytes bytes = kvtest::record_bytes(u);
  kv::SortRecord r{};
  kv::widen_log_record(r.data(), bytes.data(), false);
  return r;
}

// The criteria length is the width of the compared field, 23 for the application and 10 for the
// other keys, so it has to follow the key.
kv::ReportSettings criteria(uint8_t key, uint8_t op, const std::string& text) {
  kv::ReportSettings s;
  s.primary_key = key;
  s.criteria_operator = op;
  s.criteria_length = key == kv::SORT_APPLICATION ? 23 : 10;
  kv::set_text(s.criteria_text, text);
  return s;
}

TEST(MatchFindWhere, EachKeyAndOperator) {
  // The project has blanks on both sides and mixed case, to show that neither counts. ANNE is one
  // letter longer than ANN, which tells equality, a common beginning and a greater value apart.
  const kv::SortRecord r = usage_record("  Alpha ", "ANNE", "Word Processing");
  struct Case {
    uint8_t key, op;
    std::string text;
    bool passes;
  };
  // The record's field is the left side of the comparison: ANNE is at least ANN but not at least
  // BOB. An empty beginning fits any field. The last two rows pass although ZZZ matches nothing,
  // because FIND_ALL and the date key do not look at the text.
  const std::vector<Case> cases = {
      {kv::SORT_PROJECT, kv::FIND_EQUAL, "ALPHA", true},  // blanks trimmed, case ignored
      {kv::SORT_PROJECT, kv::FIND_EQUAL, "ALP", false},   // "=" over the whole width
      {kv::SORT_PROJECT, kv::FIND_BEGINS_WITH, "alp", true},
      {kv::SORT_PROJECT, kv::FIND_BEGINS_WITH, "", true},
      {kv::SORT_PROJECT, kv::FIND_BEGINS_WITH, "ALX", false},
      {kv::SORT_USER, kv::FIND_EQUAL, "ANN", false},
      {kv::SORT_USER, kv::FIND_AT_LEAST, "ANN", true},
      {kv::SORT_USER, kv::FIND_AT_LEAST, "ANNE", true},
      {kv::SORT_USER, kv::FIND_AT_LEAST, "BOB", false},
      {kv::SORT_USER, kv::FIND_AT_MOST, "ANNE", true},
      {kv::SORT_USER, kv::FIND_AT_MOST, "ANN", false},
      {kv::SORT_USER, kv::FIND_GREATER, "ANN", true},
      {kv::SORT_USER, kv::FIND_GREATER, "ANNE", false},
      {kv::SORT_USER, kv::FIND_LESS, "BOB", true},
      {kv::SORT_USER, kv::FIND_LESS, "ANNE", false},
      {kv::SORT_APPLICATION, kv::FIND_EQUAL, "word processing", true},
      {kv::SORT_APPLICATION, kv::FIND_BEGINS_WITH, "Word P", true},
      {kv::SORT_APPLICATION, kv::FIND_GREATER, "Word", true},
      {kv::SORT_USER, kv::FIND_ALL, "ZZZ", true},
      {kv::SORT_DATE, kv::FIND_EQUAL, "ZZZ", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kv::match_find_where(r.data(), criteria(c.key, c.op, c.text)), c.passes)
        << "key " << int{c.key} << " operator " << int{c.op} << " text [" << c.text << "]";
  }
}

TEST(EventRecords, AreWidenedWithTheirEventText) {
  struct Case {
    uint16_t code;
    std::string text;
  };
  // The last two codes have no text of their own and must give an empty activity instead of
  // failing or keeping old bytes.
  const std::vector<Case> cases = {
      {kv::EVENT_LOG_ON, "Log On"},
      {kv::EVENT_INVALID_USER_PASSWORD, "Invalid User Password"},
      {kv::EVENT_BAD_USAGE_TRACKING_PASSWORD, "Inv Pass-Usage Tracking"},
      {kv::EVENT_BAD_OPTION_PASSWORD, "Invalid Password"},
      {kv::EVENT_USER_LOG_OFF, "Log Off"},
      {16, ""},
      {0, ""},
  };
  for (const Case& c : cases) {
    kv::EventRecord e;
    kv::set_text(e.project_id, "ALPHA");
    kv::set_text(e.user_name, "ANN");
    e.event_code = c.code;
    e.event_date = 0x1425;
    e.event_time = 0x68A3;
    const kvtest::Bytes bytes = kvtest::record_bytes(e);
    kv::SortRecord r;
    // The record is filled with a value none of the checked fields should keep, so a field that
    // widening forgets to write shows up. This matters most for the elapsed and idle seconds,
    // which an event does not have and which must come out as 0.
    r.fill(0xEE);
    kv::widen_log_record(r.data(), bytes.data(), true);
    EXPECT_EQ(kv::field_text(r.data(), kv::SORT_PROJECT_ID, 10), "ALPHA") << c.code;
    EXPECT_EQ(kv::field_text(r.data(), kv::SORT_USER_NAME, 10), "ANN") << c.code;
    // The longest text here, for the usage tracking password, has 23 characters and still fits the
    // 24 read.
    EXPECT_EQ(kv::field_text(r.data(), kv::SORT_ACTIVITY, 24), c.text) << c.code;
    EXPECT_EQ(kv::get_le16(r.data() + kv::SORT_START_DATE), 0x1425) << c.code;
    EXPECT_EQ(kv::get_le16(r.data() + kv::SORT_START_TIME), 0x68A3) << c.code;
    EXPECT_EQ(kv::get_le32(r.data() + kv::SORT_ELAPSED_SECONDS), 0u) << c.code;
    EXPECT_EQ(kv::get_le32(r.data() + kv::SORT_IDLE_SECONDS), 0u) << c.code;
  }
  // The event text stands in for the application in Find Where.
  kv::EventRecord e;
  // No name is set, so only the event text can satisfy the test; it begins with "Log", and "log"
  // finds it whatever the case.
  e.event_code = kv::EVENT_USER_LOG_ON;
  const kvtest::Bytes bytes = kvtest::record_bytes(e);
  kv::SortRecord r{};
  kv::widen_log_record(r.data(), bytes.data(), true);
  EXPECT_TRUE(kv::match_find_where(r.data(), criteria(kv::SORT_APPLICATION, kv::FIND_BEGINS_WITH, "log")));
}

TEST(EventRecords, TheEventLogsAreKnownByName) {
  for (const char* name : {"EXCPTION", "LOGINOUT", "loginout"}) EXPECT_TRUE(kv::is_event_log_name(name)) << name;
  // The whole name has to agree: EXCPTIO lacks one letter and LOGIN is only the beginning of
  // LOGINOUT.
  for (const char* name : {"USAGE", "EXCPTIO", "LOGIN"}) EXPECT_FALSE(kv::is_event_log_name(name)) << name;
}

}  // namespace
