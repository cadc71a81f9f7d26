// Opening a usage log, and the version and record count that the check
// finds for logs of every version, for event logs, for cut-off files and
// for files that are not logs at all, which it leaves as they are.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crt.h"
#include "usage_log_fixture.h"
#include "usagelog/usage_log_check.h"
#include "usagelog/usage_log_file.h"
#include "usagelog/usage_log_versions.h"

namespace {

using kvtest::Bytes;
using kvtest::concat;
using kvtest::OldRecord;

// The dates and times are well formed, so a test that converts these records does not trip over
// their content.
const OldRecord kRun{"PROJ", "ANN", "Editor", "03/14/91", "03/14/91", "10:00", "11:00"};

std::vector<OldRecord> runs(size_t n) { return std::vector<OldRecord>(n, kRun); }

class UsageLogCheck : public kvtest::UsageLogTest {
 protected:
  struct Result {
    int code;
    uint32_t count;
    uint16_t version;
  };
  // Runs the check without offering a conversion, so an old log is reported and left alone. The
  // name is copied first because the check takes its text by reference and can replace it with the
  // list text.
  Result check(const std::string& name, bool create = true) {
    std::string text = name;
    // Start values that no test expects, so a count or version the check leaves unset is noticed.
    Result r{99, 777, 777};
    r.code = kv::check_usage_log(r.count, text, false, create, false, 23, false, r.version);
    return r;
  }
};

TEST_F(UsageLogCheck, CurrentLogsAreCountedInWholeRecordsOfTheirKind) {
  struct Case {
    std::string file;
    size_t length;
    uint32_t count;
  };
  // The name decides the record size: 26 bytes for LOGINOUT and EXCPTION, in upper or lower case,
  // and 68 for the others. PROJECTS.LOG has 26 * 68 bytes after its header, which would also
  // divide evenly into 68 event records, so a wrong choice of size shows in the count. Part of a
  // record at the end is not counted.
  const std::vector<Case> cases = {
      {"USAGE.LOG", 6, 0},
      {"USAGE.LOG", 6 + 3 * 68, 3},
      {"USAGE.LOG", 6 + 3 * 68 + 67, 3},
      {"LOGINOUT.LOG", 6 + 4 * 26, 4},
      {"EXCPTION.LOG", 6 + 2 * 26 + 25, 2},
      {"excption.log", 6 + 2 * 26, 2},
      {"PROJECTS.LOG", 6 + 26 * 68, 26},
  };
  for (const Case& c : cases) {
    write_host_bytes(data(c.file), concat(kvtest::current_header(), Bytes(c.length - 6, 'r')));
    const Result r = check(c.file);
    EXPECT_EQ(r.code, kv::USAGE_LOG_USABLE) << c.file << " " << c.length;
    EXPECT_EQ(r.version, kv::USAGE_LOG_VERSION_51) << c.file;
    EXPECT_EQ(r.count, c.count) << c.file << " " << c.length;
    EXPECT_EQ(host_size(data(c.file)), static_cast<long>(c.length)) << "nothing is written";
    // Clears the log before the next row. Where the host tells upper from lower case, EXCPTION.LOG
    // and excption.log would otherwise lie side by side.
    std::remove((drive_c / data(c.file)).c_str());
  }
}

TEST_F(UsageLogCheck, OlderLogsAreKnownByTheirHeaderRecordAndCountedWithoutIt) {
  struct Case {
    uint16_t version;
    size_t records;
  };
  // The first record of an old log is its header, so a log made of that alone counts 0 and not 1.
  for (const Case& c : std::vector<Case>{{40, 0}, {40, 7}, {41, 10}, {50, 1}, {50, 4}}) {
    const Bytes log = kvtest::legacy_log(c.version, runs(c.records));
    write_host_bytes(data("OLD.LOG"), log);
    const Result r = check("OLD.LOG");
    EXPECT_EQ(r.code, kv::USAGE_LOG_USABLE) << "V" << c.version << ": not offered, not converted";
    EXPECT_EQ(r.version, c.version);
    EXPECT_EQ(r.count, c.records) << "V" << c.version;
    EXPECT_EQ(host_bytes(data("OLD.LOG")), log) << "V" << c.version << ": left as it was";
  }
}

// A file that is no usage log of any version belongs to someone else: it
// gets no header and is not counted.
TEST_F(UsageLogCheck, AForeignFileIsRefusedAndLeftUntouched) {
  const std::string foreign = "Setup finished at 10:31. All files copied to C:\\APP without errors.\r\n";
  drive_c.write(data("INSTALL.LOG"), foreign);
  // Count and version have to be set to 0 here and not left at their start values, since a caller
  // may read them without looking at the code.
  const Result r = check("INSTALL.LOG");
  EXPECT_EQ(r.code, kv::USAGE_LOG_UNUSABLE);
  EXPECT_EQ(r.count, 0u);
  EXPECT_EQ(r.version, 0);
  EXPECT_EQ(drive_c.read(data("INSTALL.LOG")), foreign);
}

// The markers are looked for only in bytes that are there: a file that
// ends inside a marker is no old log.
TEST_F(UsageLogCheck, MarkersAreComparedOnlyInTheBytesRead) {
  struct Case {
    std::string label;
    std::string content;
    int code;
    uint16_t version;
  };
  const std::string pad20(20, ' ');
  const std::string pad16(16, ' ');
  // The same words mean different versions at different places: "Creation Date" at byte 16 is
  // version 40, at byte 20 version 41. These files are shorter than one old record, so taking the
  // header record off the count must give 0 and not wrap below it. The cut ones are longer than 6
  // bytes, so they are refused and not made into a new log.
  const std::vector<Case> cases = {
      {"V5.0 whole at 20", pad20 + "V5.0", kv::USAGE_LOG_USABLE, 50},
      {"V5.0 cut at the end", pad20 + "V5.", kv::USAGE_LOG_UNUSABLE, 0},
      {"Creation Date at 16", pad16 + "Creation Date", kv::USAGE_LOG_USABLE, 40},
      {"Creation Date cut", pad16 + "Creation Dat", kv::USAGE_LOG_UNUSABLE, 0},
      {"Creation Date at 20", pad20 + "Creation Date", kv::USAGE_LOG_USABLE, 41},
  };
  for (const Case& c : cases) {
    drive_c.write(data("CUT.LOG"), c.content);
    const Result r = check("CUT.LOG");
    EXPECT_EQ(r.code, c.code) << c.label;
    EXPECT_EQ(r.version, c.version) << c.label;
    EXPECT_EQ(r.count, 0u) << c.label;
    EXPECT_EQ(drive_c.read(data("CUT.LOG")), c.content) << c.label;
  }
}

TEST_F(UsageLogCheck, AFileShorterThanAHeaderBecomesAnEmptyLog) {
  // Below 6 bytes there is no room for a header, so the content is given up and replaced by one. A
  // longer file without a known header is refused instead, as the tests above show. The name is
  // given without its extension and still leads to USAGE.LOG.
  for (size_t length : {0u, 3u, 5u}) {
    drive_c.write(data("USAGE.LOG"), std::string(length, 'x'));
    const Result r = check("USAGE");
    EXPECT_EQ(r.code, kv::USAGE_LOG_USABLE) << length;
    EXPECT_EQ(r.version, kv::USAGE_LOG_VERSION_51) << length;
    EXPECT_EQ(r.count, 0u) << length;
    EXPECT_EQ(host_bytes(data("USAGE.LOG")), kvtest::current_header()) << length;
  }
}

TEST_F(UsageLogCheck, AMissingLogIsCreatedOnlyWhenAsked) {
  // This call comes first, while the log is still missing; after the creating call below it would
  // find a file and prove nothing.
  EXPECT_EQ(check("USAGE.LOG", false).code, kv::USAGE_LOG_UNUSABLE);
  EXPECT_FALSE(host_exists(data("USAGE.LOG")));
  const Result r = check("USAGE.LOG", true);
  EXPECT_EQ(r.code, kv::USAGE_LOG_USABLE);
  EXPECT_EQ(r.count, 0u);
  EXPECT_EQ(host_bytes(data("USAGE.LOG")), kvtest::current_header());
}

TEST_F(UsageLogCheck, TheListTextIsTheNamePaddedAndTheCountInFourteenColumns) {
  write_host_bytes(data("USAGE.LOG"), concat(kvtest::current_header(), Bytes(12 * 68, 'r')));
  std::string text = "USAGE.LOG";
  uint32_t count = 0;
  uint16_t version = 0;
  ASSERT_EQ(kv::check_usage_log(count, text, false, true, false, 23, true, version), kv::USAGE_LOG_USABLE);
  // The name loses its extension and is padded to 8 characters, then the count is set to the right
  // in 14, which makes 22 in all. The two digits of 12 leave 12 blanks before them.
  EXPECT_EQ(text, "USAGE   " + std::string(12, ' ') + "12");
}

TEST_F(UsageLogCheck, LogNamesStayInsideTheDataDirectory) {
  drive_c.write("SECRET.LOG", "x");
  // The four ways out of the directory or away from a single file: a parent path, a drive, a path
  // from the root and a wildcard. Each must be refused before a handle is opened.
  for (const std::string name : {"..\\SECRET", "C:SECRET", "\\SECRET", "A*"}) {
    kv::DataHandle handle = kv::CLOSED_HANDLE;
    EXPECT_EQ(kv::open_usage_log(handle, name, true), kv::USAGE_LOG_NOT_OPENED) << name;
    EXPECT_EQ(handle, kv::CLOSED_HANDLE);
  }
  EXPECT_EQ(drive_c.read("SECRET.LOG"), "x");
  // The configured name, cut at a blank or full stop, and USAGE for none.
  kv::set_text(kv::config().usage_log_name, "");
  EXPECT_EQ(kv::configured_usage_log_name(), "USAGE");
  kv::set_text(kv::config().usage_log_name, "DEPT.LOG");
  // The configured name is cut at the full stop because usage_log_path adds the extension itself;
  // uncut, DEPT.LOG would become DEPT.LOG.LOG.
  EXPECT_EQ(kv::configured_usage_log_name(), "DEPT");
  EXPECT_EQ(kv::usage_log_path("DEPT"), "C:\\DATA\\DEPT.LOG");
}

class ConversionOffer : public kvtest::UsageLogTest {
 protected:
  // The same check with the conversion offer switched on, so an old log leads to a question that
  // takes its reply from the answers the test has set.
  int check_offering(uint32_t& count, uint16_t& version) {
    std::string text = "USAGE";
    return kv::check_usage_log(count, text, true, true, true, 23, false, version);
  }
};

TEST_F(ConversionOffer, TheAnswerDecidesBetweenConvertingRefusingAndLeavingTheLog) {
  struct Case {
    std::string label;
    int answer;
    int code;
    uint16_t version;
    bool converted;
  };
  // Esc returns the same code as a conversion, but the version stays 41. A caller about to write
  // current records therefore has to look at the version too, not just at the code. The count is 3
  // in each case, as the conversion keeps the number of records.
  const std::vector<Case> cases = {
      {"Yes", 'Y', kv::USAGE_LOG_USABLE, 51, true},
      {"Enter", '\r', kv::USAGE_LOG_USABLE, 51, true},
      {"No", 'N', kv::USAGE_LOG_NOT_CONVERTED, 41, false},
      {"Esc", 27, kv::USAGE_LOG_USABLE, 41, false},
  };
  for (const Case& c : cases) {
    const Bytes old = kvtest::legacy_log(41, runs(3));
    write_host_bytes(data("USAGE.LOG"), old);
    // An earlier row that converted leaves its backup behind. Without this the No and Esc rows
    // would find that file and fail, though they made none.
    std::remove((drive_c / data("USAGE.V41")).c_str());
    questions.clear();
    answers = {c.answer};
    uint32_t count = 0;
    uint16_t version = 0;
    EXPECT_EQ(check_offering(count, version), c.code) << c.label;
    EXPECT_EQ(version, c.version) << c.label;
    EXPECT_EQ(count, 3u) << c.label;
    // Stops the test if no question was asked, before its text is read below.
    ASSERT_EQ(questions.size(), 1u) << c.label;
    EXPECT_EQ(questions[0].text, "Usage Log File Must Be Version 5.1 \nDo You Wish To Convert?");
    EXPECT_EQ(questions[0].kind, kv::USAGE_BOX_YES_NO);
    if (c.converted) {
      // The three old records become three of 68 bytes after the 6-byte header, 210 bytes in all,
      // while the old log lives on byte for byte under the extension V41.
      EXPECT_EQ(host_size(data("USAGE.LOG")), 6 + 3 * 68) << c.label;
      EXPECT_EQ(host_bytes(data("USAGE.V41")), old) << c.label;
    } else {
      EXPECT_EQ(host_bytes(data("USAGE.LOG")), old) << c.label;
      EXPECT_FALSE(host_exists(data("USAGE.V41"))) << c.label;
    }
  }
}

// The offer is switched on here too, so the empty list of questions shows that asking depends on
// the version found and not on the switch alone.
TEST_F(ConversionOffer, ACurrentLogIsNotQuestioned) {
  write_host_bytes(data("USAGE.LOG"), kvtest::current_log());
  uint32_t count = 9;
  uint16_t version = 0;
  EXPECT_EQ(check_offering(count, version), kv::USAGE_LOG_USABLE);
  EXPECT_EQ(version, 51);
  EXPECT_TRUE(questions.empty());
}

}  // namespace
