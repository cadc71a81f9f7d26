// The records of the older logs: their fields, the copy and number
// reading of their texts, and the current record each becomes, with its
// elapsed time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/date_time.h"
#include "usage_log_fixture.h"
#include "usagelog/day_numbers.h"
#include "usagelog/legacy_usage_record.h"
#include "usagelog/usage_log_conversion.h"
#include "usagelog/usage_log_versions.h"

namespace {

using kvtest::OldRecord;

// Goes through the raw bytes of the given version, so the tests below cover the field positions of
// the decoder as well as the conversion.
kv::LegacyUsageRecord decoded(uint16_t version, const OldRecord& r) {
  const kvtest::Bytes bytes = kvtest::legacy_record(version, r);
  return kv::decode_legacy_usage_record(bytes, version);
}

TEST(LegacyField, CopiesUpToTheWidthOrALineFeedAndFillsWithNuls) {
  struct Case {
    std::string source;
    size_t n;
    int copied;
    std::string expected;  // all 6 destination bytes
  };
  // With a width of 4 the last two bytes keep their '#', which shows that nothing is written past
  // the width. The count leaves out the line feed and the NULs after it. A text that fills the
  // width gets no closing NUL, and its trailing blanks are kept.
  const std::vector<Case> cases = {
      {"ABCDEFGH", 4, 4, std::string("ABCD") + "##"},
      {"AB\nCD", 4, 2, std::string("AB\0\0", 4) + "##"},
      {"\nXY", 6, 0, std::string(6, '\0')},
      {"ANN   ", 6, 6, "ANN   "},
  };
  for (const Case& c : cases) {
    std::array<char, 6> destination;
    destination.fill('#');
    EXPECT_EQ(kv::copy_legacy_field(c.source, destination, c.n), c.copied) << c.source;
    EXPECT_EQ(std::string(destination.begin(), destination.end()), c.expected) << c.source;
  }
}

TEST(LegacyField, ReadsTheTwoCharacterNumbersOfADateOrATime) {
  struct Case {
    std::string text;
    bool two_only;
    int first, second, third;
  };
  // Each number is two characters wide and the character after it is skipped whatever it is, so
  // '/', '-', '.' and ':' all work. A leading blank is passed over and reading stops at the first
  // other character: "9x" gives 9, "x5" gives 0.
  const std::vector<Case> cases = {
      {"01/30/91", false, 1, 30, 91},
      {" 1- 5-03", false, 1, 5, 3},
      {"12.31.9x", false, 12, 31, 9},
      {"  /  /  ", false, 0, 0, 0},
      {"23:45", true, 23, 45, -7},
      {"7 :x5", true, 7, 0, -7},
  };
  for (const Case& c : cases) {
    // A start value that none of the texts can produce. With two_only set the third number must
    // still be -7 afterwards, which shows that it was not touched.
    int a = -7, b = -7, d = -7;
    kv::parse_legacy_date_time(std::span<const char>(c.text.data(), c.text.size()), a, b, d, c.two_only);
    EXPECT_EQ(a, c.first) << c.text;
    EXPECT_EQ(b, c.second) << c.text;
    EXPECT_EQ(d, c.third) << c.text;
  }
}

TEST(LegacyRecord, EachVersionsFieldsStandWhereItsLayoutPutsThem) {
  const OldRecord r{"PROJECT123", "ANN", "WordPerfect", "01/30/91", "01/31/91", "09:15", "10:45"};
  // One set of values goes through all three layouts. Version 40 has 6 characters for the project
  // where the others have 10, so "PROJECT123" comes back as "PROJEC".
  for (uint16_t version : {kv::USAGE_LOG_VERSION_40, kv::USAGE_LOG_VERSION_41, kv::USAGE_LOG_VERSION_50}) {
    const kvtest::Bytes bytes = kvtest::legacy_record(version, r);
    ASSERT_EQ(bytes.size(), kv::legacy_record_size(version));
    const kv::UsageRecord converted = kv::convert_legacy_record(kv::decode_legacy_usage_record(bytes, version));
    const std::string project = version == kv::USAGE_LOG_VERSION_40 ? "PROJEC" : "PROJECT123";
    EXPECT_EQ(kv::text_of(converted.project_id), project) << version;
    EXPECT_EQ(kv::text_of(converted.user_name), "ANN       ") << version << ": the old text is copied as it stands";
    EXPECT_EQ(kv::text_of(converted.activity), "WordPerfect            ") << version;
    // The old activity is 23 characters wide and padded with blanks, so it fills the field
    // completely; the byte after it must be NUL for the text to end there.
    EXPECT_EQ(converted.activity[23], '\0') << version;
    EXPECT_EQ(kv::text_of(converted.command), "") << version;
    EXPECT_EQ(converted.start_date, kv::pack_dos_date(1991, 1, 30)) << version;
    EXPECT_EQ(converted.start_time, kv::pack_dos_time(9, 15, 0)) << version;
    EXPECT_EQ(converted.idle_seconds, 0u) << version;
    // 09:15 to 10:45 is 5400 seconds. Version 50 also counts its finish date, one day later here,
    // and adds 86400. The older versions give the difference of the times alone.
    const uint32_t elapsed = version == kv::USAGE_LOG_VERSION_50 ? 86400 + 5400 : 5400;
    EXPECT_EQ(converted.elapsed_seconds, elapsed) << version;
  }
}

TEST(LegacyRecord, TwoDigitYearsBelow80AreThe2000s) {
  struct Case {
    std::string date;
    int year, month, day;
  };
  // 80 to 99 become 1980 to 1999, and 00 to 79 become 2000 to 2079. The century has to be settled
  // before day_number is called, because that function takes a two-digit year as 19yy and would
  // read 03 as 1903.
  const std::vector<Case> cases = {
      {"12/31/99", 1999, 12, 31}, {"01/01/80", 1980, 1, 1}, {"02/29/00", 2000, 2, 29},
      {"07/04/03", 2003, 7, 4},   {"03/01/79", 2079, 3, 1},
  };
  for (const Case& c : cases) {
    const auto converted = kv::convert_legacy_record(
        decoded(kv::USAGE_LOG_VERSION_41, {"P", "U", "A", c.date, "", "10:00", "11:00"}));
    EXPECT_EQ(converted.start_date, kv::pack_dos_date(c.year, c.month, c.day)) << c.date;
  }
}

TEST(LegacyRecord, ElapsedTimeRunsPastMidnightAndIsZeroForHourZeroOrASetBackClock) {
  struct Case {
    uint16_t version;
    std::string start_date, finish_date, start, finish;
    uint32_t expected;
  };
  // Versions 40 and 41 are given no finish date, so an earlier finish means the next day: 23:30 to
  // 01:15 is 6300 seconds. An hour of 0 at either end gives 0. Version 50 goes by its dates, so an
  // earlier finish on the same day is a clock set back. 30 January 23:00 to 1 February 01:00 is
  // two days less 22 hours, 93600 seconds.
  const std::vector<Case> cases = {
      {kv::USAGE_LOG_VERSION_41, "05/01/91", "", "23:30", "01:15", 6300},
      {kv::USAGE_LOG_VERSION_41, "05/01/91", "", "00:30", "01:15", 0},
      {kv::USAGE_LOG_VERSION_41, "05/01/91", "", "23:30", "00:15", 0},
      {kv::USAGE_LOG_VERSION_40, "05/01/91", "", "09:00", "17:30", 30600},
      {kv::USAGE_LOG_VERSION_40, "05/01/91", "", "09:00", "09:00", 0},
      {kv::USAGE_LOG_VERSION_50, "01/30/91", "02/01/91", "23:00", "01:00", 93600},
      {kv::USAGE_LOG_VERSION_50, "02/28/92", "03/01/92", "23:00", "01:00", 93600},  // 29 February between
      {kv::USAGE_LOG_VERSION_50, "02/28/91", "03/01/91", "23:00", "01:00", 7200},
      {kv::USAGE_LOG_VERSION_50, "12/31/99", "01/01/00", "22:00", "02:00", 14400},
      {kv::USAGE_LOG_VERSION_50, "05/01/91", "05/01/91", "10:00", "12:30", 9000},
      {kv::USAGE_LOG_VERSION_50, "05/01/91", "05/01/91", "12:30", "10:00", 0},   // clock set back
      {kv::USAGE_LOG_VERSION_50, "05/02/91", "05/01/91", "10:00", "11:00", 0},   // finish date earlier
  };
  for (const Case& c : cases) {
    const auto old = decoded(c.version, {"P", "U", "A", c.start_date, c.finish_date, c.start, c.finish});
    EXPECT_EQ(kv::legacy_elapsed_seconds(old), c.expected)
        << "V" << c.version << " " << c.start_date << " " << c.start << " to " << c.finish_date << " " << c.finish;
  }
}

// The extension is looked for in the file name alone: the full stop in LOG.DIR stays as it is, and
// a name without an extension gets one added.
TEST(LegacyRecord, BackupNameTakesTheVersionAsExtension) {
  EXPECT_EQ(kv::legacy_backup_path("C:\\DATA\\USAGE.LOG", 40), "C:\\DATA\\USAGE.V40");
  EXPECT_EQ(kv::legacy_backup_path("C:\\LOG.DIR\\USAGE.LOG", 41), "C:\\LOG.DIR\\USAGE.V41");
  EXPECT_EQ(kv::legacy_backup_path("USAGE", 50), "USAGE.V50");
}

}  // namespace
