// The Print Reports and Delete Data screens: the primary and secondary
// keys that skip each other, the Find Where row by key and operator, the
// rows of a summary and of a report to a file, the checks of F2 with their
// messages, and the save question.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/lowlevel/byte_fields.h"
#include "toolkit/lowlevel/program_records.h"
#include "toolkit/lowlevel/report_settings.h"
#include "usage_fixture.h"

namespace {

using kvtest::DOWN;
using kvtest::ENTER;
using kvtest::ESC;
using kvtest::F10;
using kvtest::F2;
using kvtest::key_of;
using kvtest::LEFT;
using kvtest::RIGHT;
using kvtest::SPACE;
using kvtest::typed;
using kvtest::operator+;

// The rows of the print screen (top row 4).
constexpr int PRIMARY_ROW = 8;
// This row is blank while the date is the primary key, and Down then passes over it, so the number
// of Downs a test needs depends on the settings it starts with.
constexpr int FIND_WHERE_ROW = 9;
constexpr int SECONDARY_ROW = 10;
constexpr int DISPLAY_MODE_ROW = 12;
constexpr int FILE_NAME_ROW = 15;

// The tests see the settings in three places: config_record is what a test prepares before a run,
// settings() is what the program holds in memory afterwards, and stored_config() is what the
// configuration file holds. A test with several runs calls restart() between them.
class CriteriaScreen : public kvtest::UsageTest {
 protected:
  void SetUp() override {
    UsageTest::SetUp();
    // There is a single log, so choosing Print Reports leads straight to the form, and its 7
    // records are the number the form shows.
    write_current_log("USAGE.LOG", 7);
  }
  // Print Reports with the settings changed by `change`, then `keys`.
  kvtest::UsageRun print_with(const std::function<void(kv::ReportSettings&)>& change,
                              const std::vector<uint16_t>& keys) {
    // The change has to be made before write_config, since the run gets its settings from the
    // written configuration. The letter a, put in front of the test's keys, chooses Print Reports
    // from the menu.
    change(config_record.report_settings);
    write_config();
    return run_usage(std::vector<uint16_t>{key_of('a')} + keys);
  }
  const kv::ReportSettings& settings() const { return kv::config().report_settings; }
  // Columns count from 0, as rows do in row(), so a field of 16 starting at 49 ends at column 64.
  std::string text_of_row(int r, int from, int length) const {
    return row(r).substr(static_cast<size_t>(from), static_cast<size_t>(length));
  }
};

// For tests that keep the settings as they are. print_with calls its argument unconditionally, and
// an empty std::function would throw there.
void nothing(kv::ReportSettings&) {}

TEST_F(CriteriaScreen, TheFormShowsTheSettingsOfOneLog) {
  const kvtest::UsageRun run = print_with(nothing, {});
  ASSERT_TRUE(run.waiting) << screen();
  EXPECT_NE(row(2).find("P R I N T   R E P O R T S"), std::string::npos) << screen();
  EXPECT_EQ(text_of_row(5, 14, 14), "Log File Name:");
  EXPECT_EQ(text_of_row(5, 60, 5), "USAGE") << "right-aligned to end at column 64";
  EXPECT_EQ(text_of_row(6, 14, 18), "Number Of Records:");
  EXPECT_EQ(text_of_row(6, 56, 9), "        7");
  EXPECT_EQ(text_of_row(PRIMARY_ROW, 14, 12), "Primary Sort");
  EXPECT_EQ(text_of_row(PRIMARY_ROW, 49, 16), "       User Name") << "right-justified, ending at column 64";
  EXPECT_TRUE(highlighted("User Name")) << "the primary key is current";
  EXPECT_NE(row(16).find(" MM-DD-YY [01-01-80]"), std::string::npos) << screen();
  EXPECT_EQ(row(FILE_NAME_ROW).find("File Name:"), std::string::npos) << "the report goes to the screen";
  EXPECT_NE(row(22).find("F2 Print Report"), std::string::npos);
}

TEST_F(CriteriaScreen, ThePrimaryKeySkipsTheSecondaryOneInTheDirectionOfTheKey) {
  struct Case {
    uint8_t primary;
    uint8_t secondary;
    uint16_t key;
    uint8_t expected;
  };
  // The cases follow from the cycle User, Application, Date, Project. Right from User meets
  // Application, which is taken, and goes on to Date; Right from Date meets Project and wraps
  // round to User. In the last case nothing is taken, so Left from Project is a single step to
  // Date.
  const std::vector<Case> cases = {
      {kv::SORT_USER, kv::SORT_APPLICATION, RIGHT, kv::SORT_DATE},
      {kv::SORT_DATE, kv::SORT_APPLICATION, LEFT, kv::SORT_USER},
      {kv::SORT_DATE, kv::SORT_PROJECT, RIGHT, kv::SORT_USER},
      {kv::SORT_PROJECT, kv::SORT_DATE, LEFT, kv::SORT_APPLICATION},
      {kv::SORT_PROJECT, kv::SORT_NONE, LEFT, kv::SORT_DATE},
  };
  for (const Case& c : cases) {
    restart();
    const kvtest::UsageRun run = print_with(
        [&](kv::ReportSettings& s) {
          s.primary_key = c.primary;
          s.secondary_key = c.secondary;
        },
        {c.key});
    ASSERT_TRUE(run.waiting);
    EXPECT_EQ(settings().primary_key, c.expected) << int(c.primary) << " with " << int(c.secondary);
    EXPECT_NE(settings().primary_key, settings().secondary_key);
  }
}

TEST_F(CriteriaScreen, TheSecondaryKeySkipsThePrimaryOne) {
  // Primary Date: the Find Where row is hidden, Down goes to the secondary
  // key, whose next value would be the date.
  const kvtest::UsageRun run = print_with(
      [](kv::ReportSettings& s) {
        s.primary_key = kv::SORT_DATE;
        s.secondary_key = kv::SORT_APPLICATION;
      },
      {DOWN, RIGHT});
  ASSERT_TRUE(run.waiting);
  // In the secondary key's cycle None comes after the date, so stepping over the taken date lands
  // on it.
  EXPECT_EQ(settings().secondary_key, kv::SORT_NONE);
  EXPECT_EQ(text_of_row(SECONDARY_ROW, 49, 16), "            None");
}

TEST_F(CriteriaScreen, TheFindWhereRowFollowsTheKeyAndTheOperator) {
  struct Case {
    uint8_t primary;
    uint8_t op;
    bool operator_shown;
    int text_start;  // the column of the text's "[", or -1 when it is hidden
  };
  // The closing bracket stays at column 65 and only the opening one moves: 54 leaves 10 columns
  // for a user or project name, 41 leaves 23 for an application name. The text is hidden for All
  // Records, and the whole row for the date.
  const std::vector<Case> cases = {
      {kv::SORT_DATE, kv::FIND_EQUAL, false, -1},      {kv::SORT_USER, kv::FIND_ALL, true, -1},
      {kv::SORT_USER, kv::FIND_BEGINS_WITH, true, 54}, {kv::SORT_PROJECT, kv::FIND_EQUAL, true, 54},
      {kv::SORT_APPLICATION, kv::FIND_LESS, true, 41},
  };
  for (const Case& c : cases) {
    restart();
    const kvtest::UsageRun run = print_with(
        [&](kv::ReportSettings& s) {
          s.primary_key = c.primary;
          s.secondary_key = kv::SORT_NONE;
          s.criteria_operator = c.op;
        },
        {});
    ASSERT_TRUE(run.waiting);
    const std::string r = row(FIND_WHERE_ROW);
    EXPECT_EQ(r.find("Find Where") != std::string::npos, c.operator_shown) << int(c.primary) << "\n" << screen();
    // The search starts at column 40, to the right of the operator's field, which ends at column
    // 37, so a bracket found here belongs to the text.
    const size_t text = r.find('[', 40);
    if (c.text_start < 0) {
      EXPECT_EQ(text, std::string::npos) << int(c.primary) << " " << int(c.op) << "\n" << r;
    } else {
      EXPECT_EQ(text, static_cast<size_t>(c.text_start)) << int(c.primary) << " " << int(c.op) << "\n" << r;
      EXPECT_EQ(r[65], ']');
    }
  }
}

TEST_F(CriteriaScreen, ChangingToAndFromTheApplicationNameEmptiesTheTextAndChangesItsWidth) {
  // Both runs start from this. The second calls it first and then overrides the primary key and
  // the length, an order that matters because this sets the key to the user name.
  const auto set_up = [](kv::ReportSettings& s) {
    s.primary_key = kv::SORT_USER;
    s.secondary_key = kv::SORT_NONE;
    s.criteria_operator = kv::FIND_EQUAL;
    kv::set_text(s.criteria_text, "ANN");
  };
  kvtest::UsageRun run = print_with(set_up, {RIGHT});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(settings().primary_key, kv::SORT_APPLICATION);
  EXPECT_EQ(settings().criteria_length, 23);
  EXPECT_EQ(kv::text_of(settings().criteria_text), "");
  EXPECT_EQ(row(FIND_WHERE_ROW).find('[', 40), 41u);

  // The 20 letters typed in this run join the ANN already in the text, and 3 + 20 fills the 23
  // columns exactly. A text that long could not be kept in the ten columns of a user name.
  restart();
  // Down to the text, filled up to its 23 characters, Up, and back to the
  // user name: ten columns again, and the text is gone.
  run = print_with(
      [&](kv::ReportSettings& s) {
        set_up(s);
        s.primary_key = kv::SORT_APPLICATION;
        s.criteria_length = 23;
      },
      std::vector<uint16_t>{DOWN, ENTER} + typed("ABCDEFGHIJKLMNOPQRST") + std::vector<uint16_t>{kvtest::UP, LEFT});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(settings().primary_key, kv::SORT_USER);
  EXPECT_EQ(settings().criteria_length, 10);
  EXPECT_EQ(kv::text_of(settings().criteria_text), "");
  EXPECT_EQ(row(FIND_WHERE_ROW).find('[', 40), 54u) << row(FIND_WHERE_ROW);
}

// On the Find Where row Right goes from the operator to its text and
// Left, at the start of the text, back; Left on the operator and Space
// still step it. With All Records there is no text: Right steps too.
TEST_F(CriteriaScreen, LeftAndRightMoveBetweenTheOperatorAndItsText) {
  struct Case {
    uint8_t op;
    std::vector<uint16_t> keys;
    std::string operator_shown;  // the operator's field, columns 27 to 37
    std::string text_shown;      // the text's field, columns 55 to 64
  };
  // In the second case the cursor stands behind the three letters: three Lefts bring it to the
  // start of the text, the fourth goes back to the operator, and Space steps = to >=. In the third
  // the text is empty, so a single Left is enough to return.
  const std::vector<Case> cases = {
      {kv::FIND_EQUAL, std::vector<uint16_t>{DOWN, RIGHT} + typed("ann"), "          =", "ann       "},
      {kv::FIND_EQUAL, std::vector<uint16_t>{DOWN, RIGHT} + typed("ann") + std::vector<uint16_t>{LEFT, LEFT, LEFT, LEFT, SPACE},
       "         >=", "ann       "},
      {kv::FIND_GREATER, {DOWN, RIGHT, LEFT, SPACE}, "          <", "          "},
      {kv::FIND_LESS, {DOWN, LEFT}, "          >", "          "},
      {kv::FIND_ALL, {DOWN, RIGHT}, "          =", "          "},
  };
  for (const Case& c : cases) {
    restart();
    const kvtest::UsageRun run = print_with(
        [&](kv::ReportSettings& s) {
          s.primary_key = kv::SORT_USER;
          s.secondary_key = kv::SORT_NONE;
          s.criteria_operator = c.op;
        },
        c.keys);
    ASSERT_TRUE(run.waiting);
    EXPECT_EQ(text_of_row(FIND_WHERE_ROW, 27, 11), c.operator_shown) << int(c.op) << "\n" << screen();
    EXPECT_EQ(text_of_row(FIND_WHERE_ROW, 55, 10), c.text_shown) << int(c.op) << "\n" << screen();
    EXPECT_EQ(text_of_row(SECONDARY_ROW, 49, 16), "            None") << "the secondary key stays as it was";
  }
}

TEST_F(CriteriaScreen, TheDisplayModeIsForSummariesAndTheFileNameForFiles) {
  // Down: operator, secondary, report type; Right makes it Detailed.
  kvtest::UsageRun run = print_with(nothing, {DOWN, DOWN, DOWN, RIGHT});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(settings().report_type, kv::REPORT_TYPE_DETAILED);
  EXPECT_EQ(row(DISPLAY_MODE_ROW).find("Display Mode"), std::string::npos) << screen();
  EXPECT_EQ(row(DISPLAY_MODE_ROW).find('['), std::string::npos) << "the whole row is blank";

  // With Detailed set beforehand the Display Mode row is hidden and passed over, so the fifth Down
  // lands on the output device.
  restart();
  // Report type, group, device: Left from Screen is File.
  run = print_with([](kv::ReportSettings& s) { s.report_type = kv::REPORT_TYPE_DETAILED; },
                   {DOWN, DOWN, DOWN, DOWN, DOWN, LEFT});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(settings().output_device, kv::DEVICE_FILE);
  EXPECT_NE(row(FILE_NAME_ROW).find("File Name:  ["), std::string::npos) << screen();
}

struct FileCheck {
  std::string name;
  std::string message;
};

TEST_F(CriteriaScreen, AReportToAFileNeedsANameItsDirectoryAndLeaveToOverwrite) {
  // Writing this file also makes the REPORTS directory, so OLD.TXT meets the overwrite question
  // while NEW.TXT, in the same directory, passes every check and goes on to the report.
  drive_c.write("REPORTS/OLD.TXT", "last month\r\n");
  const std::vector<FileCheck> cases = {
      {"", "File Name Is Required."},
      {"C:\\REPORTS\\", "File Name Is Required."},
      {"C:\\REPORTS\\OLD.TXT", "File Exists. Overwrite?"},
      {"C:\\NEW\\U.TXT", "\"C:\\NEW\"\xFF"},
      {"C:NEW\\U.TXT", "\"C:\\NEW\"\xFF"},
      {"C:\\REPORTS\\NEW.TXT", "Matched Selection Criteria."},
  };
  for (const FileCheck& c : cases) {
    restart();
    const kvtest::UsageRun run = print_with(
        [&](kv::ReportSettings& s) {
          s.output_device = kv::DEVICE_FILE;
          kv::set_text(s.output_file, c.name);
        },
        {F2});
    ASSERT_TRUE(run.waiting) << c.name;
    EXPECT_TRUE(shows(c.message)) << c.name << "\n" << screen();
  }
}

TEST_F(CriteriaScreen, TheDriveFixUpThatWouldNotFitIsRefused) {
  // "C:" and 63 more characters in a directory that is not there: the
  // backslash after the drive would make 66.
  const std::string name = "C:" + std::string(8, 'D') + "\\" + std::string(8, 'E') + "\\" + std::string(8, 'F') + "\\" +
                           std::string(8, 'G') + "\\" + std::string(8, 'H') + "\\" + std::string(8, 'I') +
                           "\\FILE1.TXT";
  // The sum is 2 for the drive, 48 for six directory names, 5 for the backslashes between them and
  // 10 for \FILE1.TXT. The length must be exact: a name one character shorter would still fit
  // after the backslash is put in, and the refusal would not be reached.
  ASSERT_EQ(name.size(), 65u);
  const kvtest::UsageRun run = print_with(
      [&](kv::ReportSettings& s) {
        s.output_device = kv::DEVICE_FILE;
        kv::set_text(s.output_file, name);
      },
      {F2});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("File Name Is Required.")) << screen();
  EXPECT_EQ(kv::text_of(settings().output_file), name) << "the name is left as it was";
}

TEST_F(CriteriaScreen, AMissingDirectoryIsMadeOnlyWithYes) {
  const auto to_new_directory = [](kv::ReportSettings& s) {
    s.output_device = kv::DEVICE_FILE;
    kv::set_text(s.output_file, "C:NEW\\SUB\\U.TXT");
  };
  // With No nothing is made on the disk, yet the corrected name stays in the settings, because the
  // backslash is put in before the question is asked.
  kvtest::UsageRun run = print_with(to_new_directory, {F2, key_of('n')});
  ASSERT_TRUE(run.waiting);
  EXPECT_FALSE(host_exists("NEW"));
  EXPECT_FALSE(shows("Matched Selection Criteria.")) << "the form stays";
  EXPECT_EQ(kv::text_of(settings().output_file), "C:\\NEW\\SUB\\U.TXT") << "the root after the drive";
  EXPECT_TRUE(highlighted("C:\\NEW\\SUB\\U.TXT")) << "the file name is current\n" << screen();

  restart();
  run = print_with(to_new_directory, {F2, key_of('y')});
  ASSERT_TRUE(run.waiting);
  // Yes makes both missing levels, NEW and SUB within it, not just the last one.
  EXPECT_TRUE(std::filesystem::is_directory(drive_c / "NEW/SUB"));
  EXPECT_TRUE(shows("Matched Selection Criteria.")) << "on to the report\n" << screen();
}

TEST_F(CriteriaScreen, TheFileChecksAreForReportsToAFileOnly) {
  const kvtest::UsageRun run = print_with(
      [](kv::ReportSettings& s) {
        s.output_device = kv::DEVICE_PRINTER;
        // An empty name would be refused at once for a file, so reaching the report shows that the
        // device is looked at before the name.
        kv::set_text(s.output_file, "");
      },
      {F2});
  ASSERT_TRUE(run.waiting);
  EXPECT_FALSE(shows("File Name Is Required."));
  EXPECT_TRUE(shows("Matched Selection Criteria.")) << screen();
}

TEST_F(CriteriaScreen, ABarGraphCannotHaveTheDateAsItsPrimaryKey) {
  const auto bar_graph_by_date = [](kv::ReportSettings& s) {
    s.primary_key = kv::SORT_DATE;
    s.secondary_key = kv::SORT_NONE;
    s.report_type = kv::REPORT_TYPE_SUMMARY;
    s.display_mode = kv::DISPLAY_MODE_BAR_GRAPH;
  };
  kvtest::UsageRun run = print_with(bar_graph_by_date, {F2});
  ASSERT_TRUE(run.waiting);
  EXPECT_TRUE(shows("No Bar Graph Available With")) << screen();
  EXPECT_TRUE(shows("Date As The Primary Sort!"));

  // The second run changes only the report type: one Down to the secondary key, one to the type,
  // and Right to Detailed. The display mode is not touched and is still the bar graph, so the
  // refusal must depend on the report being a summary as well.
  restart();
  // Down goes past the hidden Find Where row; the secondary key first.
  run = print_with(bar_graph_by_date, {DOWN, DOWN, RIGHT, F2});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(settings().report_type, kv::REPORT_TYPE_DETAILED);
  EXPECT_TRUE(shows("Matched Selection Criteria.")) << "a detailed report may\n" << screen();
}

TEST_F(CriteriaScreen, EscAsksOnlyWhenACriterionChanged) {
  struct Case {
    std::vector<uint16_t> keys;
    bool asked;
  };
  // Escape first, then the group (Down to it) changed.
  const std::vector<Case> cases = {
      {{ESC}, false},
      {{DOWN, DOWN, DOWN, DOWN, DOWN, RIGHT, ESC}, true},
  };
  // Without a change Esc returns to the usage tracking menu, whose title is then on the screen.
  // With one the question appears and the form stays, so exactly one of the two texts is expected
  // in each case.
  for (const Case& c : cases) {
    restart();
    const kvtest::UsageRun run = print_with(nothing, c.keys);
    ASSERT_TRUE(run.waiting);
    EXPECT_EQ(shows("Save?"), c.asked) << screen();
    // With one log Esc without a question leaves the screen.
    EXPECT_EQ(shows("U S A G E   T R A C K I N G"), !c.asked);
  }
}

TEST_F(CriteriaScreen, YesSavesTheCriteriaNoDropsThem) {
  // The starting report is a summary, so the stops are operator, secondary key, report type,
  // display mode and group: five Downs reach the group. Right then changes it, and Esc brings up
  // the question that the added letter answers.
  const std::vector<uint16_t> change_group = {DOWN, DOWN, DOWN, DOWN, DOWN, RIGHT, ESC};
  kvtest::UsageRun run = print_with(nothing, change_group + std::vector<uint16_t>{key_of('y')});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(stored_config().report_settings.report_group, kv::GROUP_MONTHLY);

  restart();
  // The first run stored Monthly, so the group is set again; print_with writes it before the
  // second run. Right moves it off Weekly, and finding Weekly afterwards shows that the answer No
  // undid the change.
  config_record.report_settings.report_group = kv::GROUP_WEEKLY;
  run = print_with(nothing, change_group + std::vector<uint16_t>{key_of('n')});
  ASSERT_TRUE(run.waiting);
  EXPECT_EQ(stored_config().report_settings.report_group, kv::GROUP_WEEKLY);
  EXPECT_EQ(settings().report_group, kv::GROUP_WEEKLY) << "the change is dropped in memory too";
}

TEST_F(CriteriaScreen, F10SavesWithoutAskingAndEndsTheProgram) {
  const kvtest::UsageRun run = print_with(nothing, {DOWN, DOWN, DOWN, DOWN, DOWN, RIGHT, F10});
  // The other tests end with the program waiting for a key; here it must have ended by itself,
  // with the changed group already in the file.
  ASSERT_TRUE(run.ended) << screen();
  EXPECT_EQ(stored_config().report_settings.report_group, kv::GROUP_MONTHLY);
}

TEST_F(CriteriaScreen, TheDatesFollowTheConfiguredDateOrder) {
  config_record.date_style = 10;
  // 0x1425 is a packed DOS date: 10 in the year bits, counted from 1980, gives 1990, then month 1
  // and day 5. Since day and month differ, 05-01-90 can only be the day-first order.
  const kvtest::UsageRun run = print_with([](kv::ReportSettings& s) { s.range_start = 0x1425; }, {});
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(row(16).find(" DD-MM-YY [05-01-90]"), std::string::npos) << screen();
}

TEST_F(CriteriaScreen, TheDeletionScreenAsksForTheRecordsOnly) {
  config_record.report_settings.primary_key = kv::SORT_USER;
  config_record.report_settings.secondary_key = kv::SORT_APPLICATION;
  write_config();
  // run_usage is called directly because print_with would choose Print Reports; the letter b
  // chooses Delete Data. The screen works on the same report settings as the print form.
  const kvtest::UsageRun run = run_usage({key_of('b'), LEFT});
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(row(3).find("D E L E T E   D A T A"), std::string::npos) << screen();
  EXPECT_NE(row(11).find("Primary Delete"), std::string::npos);
  EXPECT_NE(row(13).find("Start Date"), std::string::npos) << "right below the Find Where row";
  EXPECT_FALSE(shows("Secondary Sort"));
  EXPECT_FALSE(shows("Output Device"));
  EXPECT_NE(row(22).find("F2 Delete Records"), std::string::npos);
  // Left from User wraps round to Project. The secondary key was stored as Application, so None
  // shows that this screen cleared it.
  EXPECT_EQ(settings().primary_key, kv::SORT_PROJECT);
  EXPECT_EQ(settings().secondary_key, kv::SORT_NONE) << "a deletion sorts by nothing else";
}

}  // namespace
